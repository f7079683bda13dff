/*
 * Declares the longest-word search and MAX, which evaluates its chosen argument twice.
 */
#ifndef UTIL_H
#define UTIL_H

#include "lib/list.h"

#define MAX(a, b) ((a) > (b) ? (a) : (b))

int longest_word(const struct list *words);

#endif
