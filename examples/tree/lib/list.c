/*
 * Keeps a linked list that takes new nodes at its front; texts are borrowed, so freeing the list
 * leaves them alone.
 */
#include <stdlib.h>

#include "list.h"

void list_push(struct list *l, const char *text)
{
    struct node *n = malloc(sizeof *n);

    if (n == NULL)
        abort();
    n->text = text;
    n->next = l->first;
    l->first = n;
    l->count++;
}

int list_length(const struct list *l)
{
    return l->count;
}

void list_free(struct list *l)
{
    while (l->first != NULL) {
        /* The next pointer must be read before the node is freed. */
        struct node *n = l->first;
        l->first = n->next;
        free(n);
    }
    l->count = 0;
}
