/* Event and interrupt tasks (-neu). */
int level;
when (level) { level = 0; }
$interrupt$ (7) { level = 1; }
