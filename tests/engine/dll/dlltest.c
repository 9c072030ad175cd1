/* Functions with the argument and result kinds that script EXTERNAL imports use. */
#include <stdint.h>
#include <string.h>
#include <uchar.h>

int32_t add_ints(int32_t a, int32_t b) { return a + b; }
uint8_t low_byte(uint32_t v) { return (uint8_t)v; }
/* The operand is widened to int before the minus, so -128 becomes 128, which int8_t cannot hold;
   with gcc and clang the cast wraps it back to -128. */
int8_t negate8(int8_t v) { return (int8_t)-v; }
int16_t negate16(int16_t v) { return (int16_t)-v; }
/* The shift works on a widened int, so the cast has to drop the bits above 16: 0x1234 gives 0x12 |
   0x123400, cut to 0x3412. */
uint16_t swap16(uint16_t v) { return (uint16_t)((v >> 8) | (v << 8)); }
uint32_t not32(uint32_t v) { return ~v; }
int64_t mul64(int64_t a, int64_t b) { return a * b; }
uint8_t is_upper(uint8_t c) { return c >= 'A' && c <= 'Z'; }
uint8_t next_char(uint8_t c) { return (uint8_t)(c + 1); }
uint16_t next_wide_char(uint16_t c) { return (uint16_t)(c + 1); }
float halve(float f) { return f / 2; }
double scale(double d, int32_t factor) { return d * factor; }
long double third(long double x) { return x / 3; }
/* Currency travels as its 64-bit integer, value x 10000. */
int64_t currency_plus_one(int64_t c) { return c + 10000; }
/* Null gives -1 and an empty string 0, so a caller can tell the two apart. */
int32_t text_length(const char* s) { return s ? (int32_t)strlen(s) : -1; }
int32_t text_byte(const char* s, int32_t i) { return (unsigned char)s[i]; }
/* The static buffer keeps the pointer valid after the return, but the next call overwrites the
   text. A zero n gives an empty string, not null. */
const char* greeting(int32_t n) {
    static char buffer[32];
    strcpy(buffer, n ? "hello" : "");
    return buffer;
}
const char* null_text(void) { return 0; }
/* Counts 16-bit units up to the terminator, so a surrogate pair counts as two. s must not be null. */
int32_t wide_length(const char16_t* s) {
    int32_t n = 0;
    while (s[n]) ++n;
    return n;
}
int32_t wide_unit(const char16_t* s, int32_t i) { return s[i]; }
uint32_t small_set(uint32_t bits) { return bits << 1; }
int32_t big_set_byte(const uint8_t* bits, int32_t i) { return bits[i]; }

void increment(int32_t* v) { ++*v; }
void double_it(double* d) { *d *= 2; }
void add_extended(long double* x, long double y) { *x += y; }
void set_char(uint8_t* c) { *c = 'Z'; }
/* Writes through the caller's own buffer and leaves the pointer as it was, so the text must be
   writable and not null. */
void upper_in_place(char** s) {
    for (char* p = *s; *p; ++p)
        if (*p >= 'a' && *p <= 'z') *p = (char)(*p - 32);
}
/* Swaps the caller's pointer for a literal, which the caller must neither free nor write to. */
void replace_text(char** s) { *s = "replaced"; }
void clear_text(char** s) { *s = 0; }
void wide_replace(char16_t** s) { *s = u"\u263a!"; }

struct pair { int32_t a; int32_t b; };
int32_t pair_sum(const struct pair* p) { return p->a + p->b; }
void pair_swap(struct pair* p) {
    int32_t t = p->a;
    p->a = p->b;
    p->b = t;
}
/* Script records are packed: no padding between the fields. */
struct __attribute__((packed)) mixed { uint8_t tag; int32_t value; double d; long double x; };
double mixed_total(const struct mixed* m) { return m->tag + m->value + m->d + (double)m->x; }
int32_t sum3(const int32_t* a) { return a[0] + a[1] + a[2]; }
int32_t sum_array(const int32_t* a, int32_t n) {
    int32_t s = 0;
    for (int32_t i = 0; i < n; ++i) s += a[i];
    return s;
}
void double_elements(int32_t* a, int32_t n) {
    for (int32_t i = 0; i < n; ++i) a[i] *= 2;
}
void bump_pairs(struct pair* p, int32_t n) {
    for (int32_t i = 0; i < n; ++i) p[i].b += 100;
}
int32_t deref(const int32_t* p) { return p ? *p : -1; }

int32_t apply_twice(int32_t (*f)(int32_t), int32_t x) { return f(f(x)); }
int32_t apply_or_default(int32_t (*f)(int32_t), int32_t x) { return f ? f(x) : -1; }
int32_t each_char(void (*f)(uint8_t), const char* s) {
    int32_t n = 0;
    for (; *s; ++s, ++n) f((uint8_t)*s);
    return n;
}
/* f gets the address of calls and may write to it; if it returns 2.5 and stores 1, the result is
   3.5. */
double apply_real(double (*f)(double, int32_t*), double x) {
    int32_t calls = 0;
    double r = f(x, &calls);
    return r + calls;
}
int32_t text_callback(const char* (*f)(const char*), const char* s) { return (int32_t)strlen(f(s)); }

/* Being volatile, the address is read at run time, so the compiler cannot work out the bad load in
   advance and drop it. */
static volatile uintptr_t bad_address = 16;
int32_t crash(void) { return *(volatile int32_t*)bad_address; }
