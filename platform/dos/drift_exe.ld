/* A small-model MS-DOS executable: a 32-byte MZ header, then the code segment,
   then the data segment (constants and initialised data, then bss and the stack,
   which take no room in the file). Both segments start at offset 0 of their own
   segment; the loader puts CS at the code and SS at the data, and the start-up
   code sets DS and ES from SS, so the image needs no relocations. */

OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(ProgramStart)

StackBytes = DEFINED(StackBytes) ? StackBytes : 8192;
SegmentBytes = 65536;
/* The unused functions' link compiles every function out of line, which makes
   its code larger than DRIFT.EXE's: it may pass a larger CodeLimit. */
CodeLimit = DEFINED(CodeLimit) ? CodeLimit : SegmentBytes;

SECTIONS
{
    .header 0 : AT(0)
    {
        SHORT(0x5A4D)                           /* "MZ" */
        SHORT(ImageFileBytes % 512)             /* bytes in the last 512-byte page */
        SHORT((ImageFileBytes + 511) / 512)     /* pages in the file */
        SHORT(0)                                /* relocations */
        SHORT(2)                                /* header size in paragraphs */
        SHORT(ExtraParagraphs)                  /* memory needed beyond the image */
        SHORT(ExtraParagraphs)                  /* and no more */
        SHORT(CodeParagraphs)                   /* SS, relative to the image */
        SHORT(StackTop)                         /* SP */
        SHORT(0)                                /* checksum */
        SHORT(ProgramStart)                     /* IP */
        SHORT(0)                                /* CS, relative to the image */
        SHORT(0x1C)                             /* relocation table offset */
        SHORT(0)                                /* overlay number */
        LONG(0)
    }

    .text 0 : AT(32)
    {
        *(.start)
        *(.text .text.*)
        . = ALIGN(16);
    }
    CodeBytes = SIZEOF(.text);
    CodeParagraphs = CodeBytes / 16;

    .data 0 : AT(32 + CodeBytes)
    {
        *(.rodata .rodata.*)
        *(.data .data.*)
        /* Constructors would never run: the system has none, and must not. */
        ConstructorsStart = .;
        *(.init_array .init_array.* .ctors .ctors.*)
        ConstructorsEnd = .;
        . = ALIGN(16);
    }
    DataBytes = SIZEOF(.data);

    .bss DataBytes (NOLOAD) :
    {
        __bss_start = .;
        *(.bss .bss.* COMMON)
        __bss_end = .;
        . = ALIGN(16);
    }
    BssBytes = SIZEOF(.bss);

    StackTop = DataBytes + BssBytes + StackBytes;
    ImageFileBytes = 32 + CodeBytes + DataBytes;
    ExtraParagraphs = (BssBytes + StackBytes) / 16;

    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) *(.group) }

    ASSERT(ConstructorsEnd == ConstructorsStart, "the program has global constructors, which would never run")
    ASSERT(CodeBytes <= CodeLimit, "the code does not fit its 64 KB segment")
    ASSERT(StackTop <= SegmentBytes - 16, "data, bss and stack do not fit their 64 KB segment")
}
