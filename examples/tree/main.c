/* A word counter: the main program of the example tree. */
#include <stdio.h>

#include "util.h"
#include "lib/list.h"

int main(int argc, char **argv)
{
    struct list words = LIST_INIT;
    int i;

    for (i = 1; i < argc; i++)
        list_push(&words, argv[i]);
    printf("%d words, longest %d\n", list_length(&words), longest_word(&words));
    list_free(&words);
    return 0;
}
