"""The drive list of kiv.exe --drives --json against statvfs of the folders
the Wine prefix maps its drive letters to (dosdevices links), read over and
over while the list is made. A quiet drive must give exactly what statvfs
gives; on a drive in use meanwhile (C: and Z: are the machine's own disk)
the space free must lie within what the readings saw.
  drives_check.py watch DOSDEVICES OUT.json STOPFILE
  drives_check.py check LIST.json DOSDEVICES WATCHED.json"""
import json
import os
import sys
import time



def folder_of(devices, letter):
    return os.path.join(devices, os.readlink(os.path.join(devices, letter.lower() + ":")))


def space(folder):
    st = os.statvfs(folder)
    return [st.f_blocks * st.f_frsize, st.f_bavail * st.f_frsize]


def mapped_letters(devices):
    return sorted(n[0].upper() for n in os.listdir(devices) if len(n) == 2 and n[1] == ":")


if sys.argv[1] == "watch":
    devices, out, stop = sys.argv[2:5]
    folders = {l: folder_of(devices, l) for l in mapped_letters(devices)}
    seen = {}  # letter: [size, least free, most free]
    while True:
        stopping = os.path.exists(stop)
        for letter, folder in folders.items():
            size, free = space(folder)
            low, high = seen.get(letter, [size, free, free])[1:]
            seen[letter] = [size, min(low, free), max(high, free)]
        if stopping:
            break
        open(out + ".started", "w").close()
        time.sleep(0.001)
    json.dump(seen, open(out, "w"))
    sys.exit(0)
drives = json.load(open(sys.argv[2]))
devices = sys.argv[3]
watched = json.load(open(sys.argv[4]))
kinds = {"A": "floppy", "E": "remote", "F": "cdrom"}
letters = mapped_letters(devices)
listed = [d["drive"] for d in drives]
problems = []
if listed != letters:
    problems.append(f"drives {listed}, Wine maps {letters}")
for d in drives:
    letter = d["drive"]
    folder = folder_of(devices, letter)
    size, low, high = watched.get(letter, [0, 0, 0])
    if d["size"] != size or not low <= d["available"] <= high:
        problems.append(f"{letter}: size {d['size']}, available {d['available']}; statvfs of "
                        f"{folder}: size {size}, available {low} to {high}")
    if low != high:
        print(f"{letter}: in use meanwhile; its space free lies between the readings")
    for kind in ("floppy", "remote", "cdrom"):
        if d[kind] != (kinds.get(letter) == kind):
            problems.append(f"{letter}: {kind} is {d[kind]}")
if problems:
    print("\n".join(problems))
    sys.exit(1)
print(f"{len(drives)} drives equal statvfs: {' '.join(listed)}")
