/* Functions with the argument and result kinds that script imports use. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

int add_ints(int a, int b) { return a + b; }
uint8_t low_byte(uint32_t v) { return (uint8_t)v; }
int16_t negate16(int16_t v) { return (int16_t)-v; }
int64_t mul64(int64_t a, int64_t b) { return a * b; }
double scale(double d, int factor) { return d * factor; }
float halve(float f) { return f / 2; }
long double third(long double x) { return x / 3; }
size_t text_length(const char* s) { return s ? strlen(s) : 0; }
void increment(int* v) { ++*v; }
struct pair { int32_t a; int32_t b; };
int32_t pair_sum(const struct pair* p) { return p->a + p->b; }
int apply_twice(int (*f)(int), int x) { return f(f(x)); }
/* Many arguments: more than the registers hold, so some go on the stack. */
int64_t sum10(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j) {
    return (int64_t)a + b + c + d + e + f + g + h + i + j;
}
static volatile uintptr_t bad_address = 16;
int crash(void) { return *(volatile int*)bad_address; }
