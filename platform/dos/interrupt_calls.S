// The BIOS and DOS calls: registers from a CallRegisters record, the interrupt,
// registers and flags back into the record. Real mode, 386 instructions; called
// with a 32-bit near call, the record's address on the stack.

    .code16
    .text

// Layout of CallRegisters.
    .set R_EAX, 0
    .set R_EBX, 4
    .set R_ECX, 8
    .set R_EDX, 12
    .set R_ESI, 16
    .set R_EDI, 20
    .set R_DS, 24
    .set R_ES, 26
    .set R_FLAGS, 28
    .set R_BP, 30

    .macro INTERRUPT_CALL name, vector
    .globl \name
    .type \name, @function
\name:
    pushl %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    pushw %ds
    pushw %es
    movl 24(%esp), %ebp          // the record (SS = DS, so SS-relative is the same)
    pushl %ebp
    movl R_EAX(%ebp), %eax
    movl R_EBX(%ebp), %ebx
    movl R_ECX(%ebp), %ecx
    movl R_EDX(%ebp), %edx
    movl R_ESI(%ebp), %esi
    movl R_EDI(%ebp), %edi
    movw R_ES(%ebp), %es
    movw R_DS(%ebp), %ds
    movzwl R_BP(%ebp), %ebp       // last: SS-relative, the record is on the stack
    int $\vector
    cld                           // the compiler's code counts on a clear direction flag
    pushfw
    pushw %ss                     // DS back: some BIOSes lose it (and BP) in scroll calls
    popw %ds
    movl 2(%esp), %ebp            // the record again
    popw R_FLAGS(%ebp)
    movl %eax, R_EAX(%ebp)
    movl %ebx, R_EBX(%ebp)
    movl %ecx, R_ECX(%ebp)
    movl %edx, R_EDX(%ebp)
    movl %esi, R_ESI(%ebp)
    movl %edi, R_EDI(%ebp)
    movw %es, R_ES(%ebp)
    addl $4, %esp
    popw %es
    popw %ds
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    retl
    .size \name, . - \name
    .endm

    INTERRUPT_CALL CallVideoBios, 0x10
    INTERRUPT_CALL CallKeyboardBios, 0x16
    INTERRUPT_CALL CallDos, 0x21

    .section .note.GNU-stack, "", @progbits
