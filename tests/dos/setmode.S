// SETMODE.COM, the DOS tests' own screen setter: puts the screen into the text or
// graphics mode a test starts a program in, or reports the screen's state, on any
// adapter, without the program's start-up checks.
//
//   SETMODE 25   80 x 25 colour text (mode 3, 400 scan lines, 16-line cells)
//   SETMODE 28   80 x 28 (mode 3, 400 scan lines, the 14-line font)
//   SETMODE 43   80 x 43 (mode 3, 350 scan lines, the 8-line font)
//   SETMODE 50   80 x 50 (mode 3, 400 scan lines, the 8-line font)
//   SETMODE 40   40 x 25 colour text (mode 1)
//   SETMODE 07   80 x 25 monochrome text (mode 7)
//   SETMODE 13   320 x 200 graphics in 256 colours (mode 13h)
//   SETMODE ?    writes the screen's state, ReportBytes bytes, to standard output
//
// The report: the BIOS data area's mode (40:49h), columns (40:4Ah), rows less one
// (40:84h), cell height (40:85h), video mode options (40:87h) and mode set control
// (40:89h); the cursor shape (40:60h, end then start); the CRT controller's
// maximum scan line (09h); the sequencer's clocking mode (01h); the miscellaneous
// output register; the attribute controller's mode control (10h, bit 3 blink) and
// horizontal panning (13h); int 10h AX=1A00h's AL and BL.

    .code16
    .text
    .globl _start
_start:
    cld
    movw $0x81, %si               // the command tail
1:  lodsb
    cmpb $' ', %al
    je 1b
    cmpb $'?', %al
    je report
    subb $'0', %al
    movb $10, %ah
    mulb %ah
    movb %al, %bl
    lodsb
    subb $'0', %al
    addb %al, %bl                 // the two digits as a number
    movw $Modes, %si
2:  cmpb $0, (%si)
    je unknown
    cmpb %bl, (%si)
    je found
    addw $4, %si
    jmp 2b

// An entry: the number, the scan lines (int 10h AH=12h BL=30h: AL 0 200, 1 350,
// 2 400; FFh none), the mode, the font (int 10h AH=11h: AL 11h 14 lines, 12h 8
// lines; 0 none).
found:
    movb 1(%si), %al
    cmpb $0xFF, %al
    je 3f
    movb $0x12, %ah
    movb $0x30, %bl
    int $0x10
3:  movb 2(%si), %al
    movb $0x00, %ah
    int $0x10
    movb 3(%si), %al
    testb %al, %al
    jz done
    movb $0x11, %ah
    movb $0x00, %bl
    int $0x10
done:
    movw $0x4C00, %ax
    int $0x21
unknown:
    movw $0x4C01, %ax
    int $0x21

report:
    pushw %ds
    movw $0x40, %ax
    movw %ax, %ds
    movb 0x49, %al
    movb 0x4A, %bl
    movb 0x84, %cl
    movb 0x85, %ch
    movb 0x87, %dl
    movb 0x89, %dh
    movw 0x60, %di
    popw %ds
    movb %al, Report + 0
    movb %bl, Report + 1
    movb %cl, Report + 2
    movb %ch, Report + 3
    movb %dl, Report + 4
    movb %dh, Report + 5
    movw %di, Report + 6
    movw $0x3D4, %dx
    movb $0x09, %al
    outb %al, %dx
    incw %dx
    inb %dx, %al
    movb %al, Report + 8
    movw $0x3C4, %dx
    movb $0x01, %al
    outb %al, %dx
    incw %dx
    inb %dx, %al
    movb %al, Report + 9
    movw $0x3CC, %dx
    inb %dx, %al
    movb %al, Report + 10
    movb $0x30, %al               // mode control, the screen kept on
    call attribute
    movb %al, Report + 11
    movb $0x33, %al               // horizontal panning
    call attribute
    movb %al, Report + 12
    movw $0x1A00, %ax
    xorw %bx, %bx
    int $0x10
    movb %al, Report + 13
    movb %bl, Report + 14
    movb $0x40, %ah               // write BX handle, CX bytes from DS:DX
    movw $1, %bx
    movw $ReportBytes, %cx
    movw $Report, %dx
    int $0x21
    jmp done

// The attribute controller register AL (index with bit 5 set) read back into AL.
attribute:
    movb %al, %ah
    movw $0x3DA, %dx
    inb %dx, %al                  // to the index
    movw $0x3C0, %dx
    movb %ah, %al
    outb %al, %dx
    incw %dx
    inb %dx, %al
    movb %al, %ah
    movw $0x3DA, %dx
    inb %dx, %al                  // the next byte to 3C0h is an index again
    movb %ah, %al
    ret

Modes:
    .byte 25, 2, 0x03, 0x00
    .byte 28, 2, 0x03, 0x11
    .byte 43, 1, 0x03, 0x12
    .byte 50, 2, 0x03, 0x12
    .byte 40, 2, 0x01, 0x00
    .byte 7, 0xFF, 0x07, 0x00
    .byte 13, 0xFF, 0x13, 0x00
    .byte 0

    .set ReportBytes, 15
Report:
    .fill ReportBytes, 1, 0

    .section .note.GNU-stack, "", @progbits
