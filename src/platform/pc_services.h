// The PC services every machine answers, written once. Each row is
//
//   X(Ret, call, answer, (parameters), (arguments), (trace line))
//
// `call` is the program's call (pc::call in pc.h), `answer` the machine's
// method that answers it (machine.h), and the trace line the printf format
// and values written for each call (`answer` stands for what came back; an
// empty () writes nothing). From the table follow the declarations of pc.h,
// the pure virtual methods of machine.h (a machine without the answer cannot
// be made), the traced calls of pc.cpp and the check that the DOS build
// answers every row (cmake/dos_services_check.sh stops KIV.EXE's link).
// A call that returns nothing writes its line before the machine acts.
//
// Adding a service: one row here, then its answer in every home's machine.
#pragma once

// clang-format off
#define KIV_PC_SERVICES(X)                                                                        \
  /* ---- DOS (INT 21h) ---- */                                                                    \
  /* 0Eh: make `drive` (0 = A) the current drive; an absent drive leaves it. */                   \
  X(void, dos_select_drive, select_drive, (uint8_t drive), (drive), ("int 21.0e dl=%x", drive))    \
  /* 19h: the current drive, 0 = A. */                                                            \
  X(uint8_t, dos_current_drive, current_drive, (), (), ("int 21.19 -> al=%02x", answer))          \
  /* 30h: the DOS version, read when the program starts. */                                       \
  X(DosVersion, dos_version, dos_version, (), (),                                                  \
    ("int 21.30 -> al=%02x ah=%02x", answer.major, answer.minor))                                  \
  /* 36h: free disk space of `drive` (1 = A). */                                                  \
  X(FreeSpace, dos_free_space, free_space, (uint8_t drive), (drive),                               \
    ("int 21.36 dl=%x -> ax=%x bx=%llx cx=%x dx=%llx", drive, answer.sectors_per_cluster,           \
     wide(answer.avail_clusters), answer.bytes_per_sector, wide(answer.total_clusters)))            \
  /* 4409h: is the block device `drive` (1 = A) remote? */                                        \
  X(IoctlRemote, dos_ioctl_remote, ioctl_remote, (uint8_t drive), (drive),                         \
    ("int 21.4409 bl=%x -> cf=%d dx=%04x", drive, answer.carry ? 1 : 0, answer.dx))                 \
  /* 48h: allocate memory. */                                                                     \
  X(Allocation, dos_allocate, allocate, (uint32_t paragraphs), (paragraphs),                       \
    ("int 21.48 bx=%x -> cf=%d ax=%04x bx=%llx", paragraphs, answer.carry ? 1 : 0, answer.ax,       \
     wide(answer.bx)))                                                                              \
  /* 49h: release the block at `segment`. */                                                      \
  X(void, dos_release, release, (uint16_t segment), (segment), ("int 21.49 es=%04x", segment))     \
  /* The memory the running program itself occupies, in bytes: 158 752 for */                     \
  /* the program on a DOS PC, the resident size on the host. */                                   \
  X(uint64_t, program_footprint, program_footprint, (), (), ())                                    \
  /* ---- BIOS ---- */                                                                             \
  /* INT 11h: the equipment list. Bit 0: floppy drives present; bits 6-7: */                      \
  /* their number minus one. */                                                                   \
  X(uint16_t, bios_equipment, equipment, (), (), ("int 11 -> ax=%04x", answer))                    \
  /* INT 12h: conventional memory in K (widened: the host reports all of it). */                  \
  X(uint32_t, bios_memory_kb, memory_kb, (), (), ("int 12 -> ax=%x", answer))                      \
  /* INT 13h function 02h: read cylinder 0, head 0, sector 1 of floppy drive */                   \
  /* `drive` (0 = A, 1 = B) into a 512-byte buffer. */                                            \
  X(DiskStatus, bios_read_boot_sector, read_boot_sector, (uint8_t drive, uint8_t* buffer),         \
    (drive, buffer), ("int 13.02 dl=%x -> cf=%d ah=%02x", drive, answer.carry ? 1 : 0, answer.ah))  \
  /* ---- Multiplex (INT 2Fh) ---- */                                                              \
  /* 1500h: the CD-ROM drive letters. */                                                          \
  X(CdromCheck, mpx_cdrom_check, cdrom_check, (), (),                                              \
    ("int 2f.1500 -> bx=%04x cx=%04x", answer.bx, answer.cx))                                       \
  /* 4680h: AL after the call. */                                                                 \
  X(uint8_t, mpx_windows_real_check, windows_real_check, (), (),                                   \
    ("int 2f.4680 -> al=%02x", answer))                                                             \
  /* 1600h: AX after the call. */                                                                 \
  X(uint16_t, mpx_windows_enhanced_check, windows_enhanced_check, (), (),                          \
    ("int 2f.1600 -> ax=%04x", answer))                                                             \
  /* 1605h with ES:BX = DS:SI = 0, CX = 0, DX = flags, DI = version; */                           \
  /* returns CX after the broadcast. */                                                           \
  X(uint16_t, mpx_windows_startup, windows_startup, (uint16_t dx, uint16_t di), (dx, di),          \
    ("int 2f.1605 dx=%04x di=%04x -> cx=%04x", dx, di, answer))                                     \
  /* 1606h. */                                                                                    \
  X(void, mpx_windows_exit, windows_exit, (uint16_t cx), (cx), ("int 2f.1606 cx=%04x", cx))        \
  /* ---- Ports ---- */                                                                            \
  /* CMOS: write the index to port 70h, read port 71h. */                                         \
  X(uint8_t, cmos_read, cmos, (uint8_t index), (index),                                            \
    ("port 70 <- %02x; port 71 -> %02x", index, answer))                                            \
  /* Extended memory in K, widened: the CMOS bytes 17h/18h say at most */                         \
  /* 65535 K; the simulated PC answers their value, the host all its */                           \
  /* memory above the first megabyte. */                                                          \
  X(uint32_t, extended_memory_kb_wide, extended_memory_kb, (), (),                                 \
    ("cmos extended wide -> %x", answer))                                                           \
  /* The timed runs of the speed test: program timer channel 2 (43h <- B8h, */                    \
  /* gate on in 61h, count 0 into 42h), run 20 identical instructions, read */                    \
  /* the count back and return the ticks that passed (65536 - count). */                          \
  /* 20 x 16-bit signed divide of 0 by 1234: */                                                   \
  X(uint16_t, timer_run_idiv, timer_idiv, (), (), ("timer idiv -> ticks=%u", answer))              \
  /* 20 x 32-bit bit scan forward of 80000000h: */                                                \
  X(uint16_t, timer_run_bsf, timer_bsf, (), (), ("timer bsf -> ticks=%u", answer))                 \
  /* The processor's clock in Hz measured some other way, for a run too */                        \
  /* short for the timer to see (0 when the machine has no such measurement). */                  \
  X(uint64_t, processor_clock_hz, clock_hz, (), (), ("clock -> hz=%llu", wide(answer)))            \
  /* ---- Processor steps (the processor probe) ---- */                                           \
  /* POPF then PUSHF. */                                                                          \
  X(uint16_t, cpu_flags16_write_read, flags16_write_read, (uint16_t value), (value),               \
    ("cpu flags16 %04x -> %04x", value, answer))                                                    \
  /* PUSHFD. */                                                                                   \
  X(uint32_t, cpu_flags32_read, flags32_read, (), (), ("cpu flags32 -> %08x", answer))             \
  /* POPFD then PUSHFD, stack aligned. */                                                         \
  X(uint32_t, cpu_flags32_write_read, flags32_write_read, (uint32_t value), (value),               \
    ("cpu flags32 %08x -> %08x", value, answer))                                                    \
  X(CpuidResult, cpu_cpuid, cpuid, (uint32_t leaf), (leaf),                                        \
    ("cpu cpuid %x -> eax=%x ebx=%x ecx=%x edx=%x", leaf, answer.eax, answer.ebx, answer.ecx,        \
     answer.edx))                                                                                   \
  /* FNINIT. */                                                                                   \
  X(void, fpu_init_nowait, fpu_init, (), (), ("fpu fninit"))                                       \
  /* FNSTSW into scratch. */                                                                      \
  X(uint16_t, fpu_status_nowait, fpu_status, (uint16_t scratch), (scratch),                        \
    ("fpu fnstsw %04x -> %04x", scratch, answer))                                                   \
  /* FNSTCW into scratch. */                                                                      \
  X(uint16_t, fpu_control_nowait, fpu_control, (uint16_t scratch), (scratch),                      \
    ("fpu fnstcw %04x -> %04x", scratch, answer))                                                   \
  /* FLD1, FLDZ, FDIV, FLD ST, FCHS, FCOMPP, FSTSW: the status after */                           \
  /* comparing +infinity with -infinity. */                                                       \
  X(uint16_t, fpu_infinity_compare, fpu_infinity_compare, (), (), ("fpu infinity -> %04x", answer))
// clang-format on
