/*
 * Walks the list for its greatest text length; an empty list gives 0.
 */
#include <string.h>

#include "util.h"

int longest_word(const struct list *words)
{
    const struct node *n;
    int longest = 0;

    for (n = words->first; n != NULL; n = n->next)
        longest = MAX(longest, (int)strlen(n->text));
    return longest;
}
