/* The cabinet bank as read-only data: 1,173 tables of 1,024 little-endian doubles. */
#include "dsp/CabinetBankLayout.h"
#if defined(__ELF__)
        .section .rodata.ferrowind_cabinet_bank,"a",@progbits
#else
        .section .rdata,"dr"
#endif
        .balign 16
        .globl ferrowind_cabinet_bank
#if defined(__ELF__)
        .hidden ferrowind_cabinet_bank
        .type ferrowind_cabinet_bank, @object
#endif
ferrowind_cabinet_bank:
        .incbin FERROWIND_CABINET_BANK_FILE
.Lferrowind_cabinet_bank_end:
/* A bank of another size is a broken generator: stop the build here. */
        .if .Lferrowind_cabinet_bank_end - ferrowind_cabinet_bank - FERROWIND_CAB_TABLE_COUNT * FERROWIND_CAB_TABLE_LENGTH * 8
        .error "cabinet-bank.bin is not the bank's table count x table length doubles"
        .endif
#if defined(__ELF__)
        .size ferrowind_cabinet_bank, .Lferrowind_cabinet_bank_end - ferrowind_cabinet_bank
        .section .note.GNU-stack,"",@progbits
#endif
