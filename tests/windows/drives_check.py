"""The drive list of kiv.exe --drives --json against statvfs of the folders
the Wine prefix maps its drive letters to (dosdevices links), read before
and after the list. A quiet drive must give exactly what statvfs gives; on
a drive in use meanwhile (C: and Z: are the machine's own disk) the space
free must lie between the two readings.
  drives_check.py snapshot DOSDEVICES OUT.json
  drives_check.py check LIST.json DOSDEVICES BEFORE.json"""
import json
import os
import sys



def folder_of(devices, letter):
    return os.path.join(devices, os.readlink(os.path.join(devices, letter.lower() + ":")))


def space(folder):
    st = os.statvfs(folder)
    return [st.f_blocks * st.f_frsize, st.f_bavail * st.f_frsize]


def mapped_letters(devices):
    return sorted(n[0].upper() for n in os.listdir(devices) if len(n) == 2 and n[1] == ":")


if sys.argv[1] == "snapshot":
    devices = sys.argv[2]
    json.dump({l: space(folder_of(devices, l)) for l in mapped_letters(devices)}, open(sys.argv[3], "w"))
    sys.exit(0)
drives = json.load(open(sys.argv[2]))
devices = sys.argv[3]
before = json.load(open(sys.argv[4]))
kinds = {"A": "floppy", "E": "remote", "F": "cdrom"}
letters = mapped_letters(devices)
listed = [d["drive"] for d in drives]
problems = []
if listed != letters:
    problems.append(f"drives {listed}, Wine maps {letters}")
for d in drives:
    letter = d["drive"]
    folder = folder_of(devices, letter)
    first, last = before.get(letter, [0, 0]), space(folder)
    low, high = sorted((first[1], last[1]))
    quiet = first == last
    if d["size"] != last[0] or not low <= d["available"] <= high:
        problems.append(f"{letter}: size {d['size']}, available {d['available']}; statvfs of "
                        f"{folder}: {first} before, {last} after")
    if not quiet:
        print(f"{letter}: in use meanwhile; its space free lies between the readings")
    for kind in ("floppy", "remote", "cdrom"):
        if d[kind] != (kinds.get(letter) == kind):
            problems.append(f"{letter}: {kind} is {d[kind]}")
if problems:
    print("\n".join(problems))
    sys.exit(1)
print(f"{len(drives)} drives equal statvfs: {' '.join(listed)}")
