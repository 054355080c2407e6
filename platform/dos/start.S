// The start of the program. DOS has loaded the image with CS at the code segment
// and SS:SP at the top of the stack in the data segment (from the MZ header); DS
// and ES hold the program segment prefix. This code checks for a 386 before it
// uses a 32-bit instruction, for DOS 3.3 and for a VGA, each refused with one line
// and exit code 1 before anything has changed; then it points DS and ES at the data
// segment, zeroes the bss and goes on in StartDosProgram.

    .code16

    .set VgaMonochromeDisplay, 0x07  // int 10h AX=1A00h's display codes
    .set VgaColourDisplay, 0x08

    .section .start, "ax"

    .globl ProgramStart
    .type ProgramStart, @function
ProgramStart:
    movw %ds, %dx                 // the program segment prefix
    movw %ss, %ax
    movw %ax, %ds
    movw %ax, %es
    cld

    // An 8086 keeps flags bits 12-15 set, a 286 in real mode keeps them clear;
    // only a 386 or better lets a program change them. 8086 instructions only here.
    pushf                         // the flags as DOS left them, put back below
    pushf
    popw %ax
    andw $0x0FFF, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    andw $0xF000, %ax
    cmpw $0xF000, %ax
    je not386
    movw $0x7000, %ax
    pushw %ax
    popf
    pushf
    popw %ax
    testw $0x7000, %ax
    jz not386
    popf

    // DOS 3.1 and later can fail a call after a critical error; 3.3 is the least
    // the program is made for. AL major version, AH minor (30 for 3.30).
    movb $0x30, %ah
    int $0x21
    cmpb $3, %al
    ja version_ok
    jb old_dos
    cmpb $30, %ah
    jb old_dos
version_ok:

    // A VGA answers int 10h AX=1A00h with AL=1Ah and the active display in BL: 08h
    // with a colour monitor, 07h with a monochrome one (whose text modes show in
    // grey). Earlier adapters leave AL as it was; nothing else changes.
    pushw %dx
    movw $0x1A00, %ax
    int $0x10
    popw %dx
    cmpb $0x1A, %al
    jne no_vga
    cmpb $VgaColourDisplay, %bl
    je vga_ok
    cmpb $VgaMonochromeDisplay, %bl
    jne no_vga
vga_ok:

    movzwl %sp, %esp              // 32-bit addressing needs ESP's high word 0
    movw %ds, %cs:HandlerDataSegment
    movl $__bss_start, %edi
    movl $__bss_end, %ecx
    subl %edi, %ecx
    xorb %al, %al
    rep stosb
    movw %dx, ProgramSegmentPrefix
    calll StartDosProgram

not386:
    popf
    movw $Needs386, %dx
    jmp refuse
old_dos:
    movw $NeedsDos33, %dx
    jmp refuse
no_vga:
    movw $NeedsVga, %dx
refuse:
    movb $0x09, %ah               // write the text up to "$"
    int $0x21
    movw $0x4C01, %ax             // end with exit code 1
    int $0x21
    .size ProgramStart, . - ProgramStart

    .section .rodata
Needs386:
    .ascii "drift needs a 386 or better.\r\n$"
NeedsDos33:
    .ascii "drift needs MS-DOS 3.3 or later.\r\n$"
NeedsVga:
    .ascii "drift needs a VGA.\r\n$"

    .section .note.GNU-stack, "", @progbits
