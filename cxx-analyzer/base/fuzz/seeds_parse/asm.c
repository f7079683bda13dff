/* Assembly statements and bracketed attributes (-gnu spells the keyword __asm). */
int f(int x)
{
    __asm volatile("nop" : : "r"(x));
    __asm ("x");
    __asm mov ax, 1
    __asm { mov ax, bx }
    return x;
}
[[deprecated]] int g;
struct S { [[nodiscard]] int k; };
int h(void) { __asm nop
}
int one_line(void) { __asm nop }
