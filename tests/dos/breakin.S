// BREAKIN.COM, the DOS tests' Ctrl-Break: DOSBox cannot be sent one, so this
// program stays resident and, once Scroll Lock has been switched on (xdotool can
// press Scroll Lock), gives the program running a Ctrl-Break as the BIOS keyboard
// handler does: 0000h into the key buffer, then int 1Bh. It watches from the timer
// tick (int 1Ch, chained) and acts once.

    .code16
    .text
    .globl _start
_start:
    jmp install

OldTick:
    .word 0, 0
Fired:
    .byte 0

    .set ShiftFlags, 0x17         // 40:17h, the BIOS's keyboard flags
    .set ScrollLockOn, 0x10

TickHandler:
    pushf
    lcall *%cs:OldTick
    pushw %ax
    pushw %cx
    pushw %ds
    movw $0x40, %ax
    movw %ax, %ds
    testb $ScrollLockOn, ShiftFlags
    jz 1f
    cmpb $0, %cs:Fired
    jne 1f
    movb $1, %cs:Fired
    andb $~ScrollLockOn, ShiftFlags
    movb $0x05, %ah               // store CX in the key buffer
    xorw %cx, %cx
    int $0x16
    int $0x1B
1:  popw %ds
    popw %cx
    popw %ax
    iret
ResidentEnd:

install:
    pushw %es
    movw $0x40, %ax
    movw %ax, %es
    andb $~ScrollLockOn, %es:ShiftFlags
    popw %es
    movw $0x351C, %ax             // the tick's vector: ES:BX
    int $0x21
    movw %bx, OldTick
    movw %es, OldTick + 2
    movw $0x251C, %ax             // the tick's vector from DS:DX
    movw $TickHandler, %dx
    int $0x21
    movw $((ResidentEnd - _start + 0x100 + 15) / 16), %dx
    movw $0x3100, %ax             // stay resident, DX paragraphs from the PSP on
    int $0x21

    .section .note.GNU-stack, "", @progbits
