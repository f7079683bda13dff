/*
 * Declares a list of borrowed strings; start it with LIST_INIT before the first push.
 */
#ifndef LIST_H
#define LIST_H

struct node {
    struct node *next;
    const char *text;
};

struct list {
    struct node *first;
    int count;
};

#define LIST_INIT { 0, 0 }

void list_push(struct list *l, const char *text);
int list_length(const struct list *l);
void list_free(struct list *l);

#endif
