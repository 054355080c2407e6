// The program's interrupt handlers. Each keeps every register it does not answer
// in, and finds the program's data segment in HandlerDataSegment, a word of the
// code segment that start.S fills in.

    .code16
    .text

    .globl HandlerDataSegment
HandlerDataSegment:
    .word 0

// int 1Bh, called by the BIOS keyboard handler on Ctrl-Break (which also puts 0000h
// into the key buffer): only notes it; the console and the keyboard end the program
// at their next call.
    .globl CtrlBreakHandler
    .type CtrlBreakHandler, @function
CtrlBreakHandler:
    pushw %ds
    movw %cs:HandlerDataSegment, %ds
    movb $1, BreakPressed
    popw %ds
    iret
    .size CtrlBreakHandler, . - CtrlBreakHandler

// int 24h, called by DOS on a critical error (DI low byte: the error number). It
// never asks: AL = 3 fails the call (DOS 3.1 and later), and DosCallResult turns
// DOS's code 83 into 150 + the error number.
    .globl CriticalErrorHandler
    .type CriticalErrorHandler, @function
CriticalErrorHandler:
    pushw %ds
    pushw %ax
    movw %cs:HandlerDataSegment, %ds
    movw %di, %ax
    movb %al, CriticalErrorNumber
    movb $1, CriticalErrorSeen
    popw %ax
    popw %ds
    movb $3, %al
    iret
    .size CriticalErrorHandler, . - CriticalErrorHandler

// int 23h, called by DOS when it sees Ctrl-C during one of its calls, on the
// program's own stack with DOS ready for new calls: the program ends with 255 as
// after Ctrl-Break. It never returns to DOS.
    .globl CtrlCHandler
    .type CtrlCHandler, @function
CtrlCHandler:
    movw %cs:HandlerDataSegment, %ax
    movw %ax, %ds
    movw %ax, %es
    movzwl %sp, %esp              // 32-bit addressing needs ESP's high word 0
    cld
    sti
    calll EndAfterCtrlC
    .size CtrlCHandler, . - CtrlCHandler

    .section .note.GNU-stack, "", @progbits
