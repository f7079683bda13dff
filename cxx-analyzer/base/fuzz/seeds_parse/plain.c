/* C without typedef names: every identifier is an ordinary name. */
struct point { int x, y; };
enum colour { RED, GREEN = 2, BLUE };
/* The adjacent literals join into one string, so the array has three entries and names[1] is
   "greenish". */
static const char *names[] = { "red", "green" "ish", "blue" };
extern int printf(const char *, ...);
union value { long l; double d; char bytes[8]; };

static int sum(const int *v, unsigned n)
{
    int total = 0;
    unsigned i;
    for (i = 0; i < n; i++) {
        if (v[i] < 0)
            continue;
        else if (v[i] > 100)
            break;
        total += v[i];
    }
    return total;
}

int classify(int c)
{
    switch (c) {
    case 0:
        return -1;
    case 1 ... 3:
        return 1;
    default:
        break;
    }
    /* With c = 20 the shifts give 10, then 5; the countdown after them leaves c at -1, so the
       return takes the sizeof(struct point) branch. */
    do {
        c >>= 1;
    } while (c > 8);
    while (c--)
        ;
    goto done;
done:
    return c ? sizeof(struct point) : (int)sizeof c;
}

int (*pick(int which))(int)
{
    return which ? classify : 0;
}

int main(int argc, char **argv)
{
    struct point p = { .x = 1, .y = 2 };
    int data[4] = { [0] = 1, 2, 3 };
    union value u;
    enum colour k = BLUE;
    u.l = p.x + p.y * argc;
    printf("%s %d\n", names[k == RED], sum(data, 4) + (argv != 0));
    /* BLUE is 3, so !(k & 1) is 0 but ~k is nonzero; classify gets 1 and main returns 1. */
    return pick(1)(u.l > 0 && !(k & 1) || ~k);
}
