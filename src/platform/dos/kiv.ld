/* KIV.EXE: a DOS MZ program in the small model. The header is written here;
   the code segment follows it, and the data segment (constants, data, zeroed
   data and the stack) follows the code on the next paragraph. Both start at
   offset 0 of their own segment. The entry code derives every segment from
   the ones DOS loads, so the header has no relocations.
   The link writes ELF, where --gc-sections drops every function and constant
   nothing reaches (with a binary output it drops nothing); objcopy then
   writes the loaded sections out as the program's bytes. */
OUTPUT_FORMAT(elf32-i386)
ENTRY(dos_start)

KIV_STACK_BYTES = 0x2000;

SECTIONS
{
  .header 0 : AT(0)
  {
    SHORT(0x5A4D)                                 /* "MZ" */
    SHORT(kiv_image_bytes % 512)                  /* bytes in the last page */
    SHORT((kiv_image_bytes + 511) / 512)          /* pages */
    SHORT(0)                                      /* relocations */
    SHORT(2)                                      /* header paragraphs */
    SHORT(kiv_extra_paragraphs)                   /* minimum beyond the image */
    SHORT(0xFFFF)                                 /* maximum */
    SHORT(kiv_code_paragraphs)                    /* SS, from the image start */
    SHORT(kiv_stack_top)                          /* SP */
    SHORT(0)                                      /* checksum */
    SHORT(dos_start)                              /* IP */
    SHORT(0)                                      /* CS, from the image start */
    SHORT(0x1C)                                   /* relocation table */
    SHORT(0)                                      /* overlay */
    . = 32;
  }

  .text 0 : AT(32)
  {
    KEEP(*(.text.dos_start))
    *(.text .text.*)
  }
  kiv_code_paragraphs = (SIZEOF(.text) + 15) / 16;
  /* Real mode reaches 64 K of one segment: every call and jump stays in CS. */
  ASSERT(SIZEOF(.text) <= 0x10000, "KIV.EXE: the code is larger than its 64 K segment")

  .data 0 : AT(32 + kiv_code_paragraphs * 16)
  {
    *(.rodata .rodata.*)
    . = ALIGN(4);
    kiv_init_start = .;
    KEEP(*(.init_array .init_array.* .ctors .ctors.*))
    kiv_init_end = .;
    *(.data .data.*)
    . = ALIGN(16);
  }
  kiv_image_bytes = 32 + kiv_code_paragraphs * 16 + SIZEOF(.data);

  .bss (NOLOAD) : ALIGN(16)
  {
    kiv_bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(16);
    kiv_bss_end = .;
  }
  kiv_stack_top = kiv_bss_end + KIV_STACK_BYTES;
  kiv_extra_paragraphs = (kiv_stack_top - SIZEOF(.data)) / 16;

  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.group) }
}
