/* The one header the portrait source includes, for chibicc: Debian's
   chibicc ships no headers of its own and cannot read gcc's <stddef.h> and
   <stdarg.h>, which the system's <stdio.h> includes. The program needs
   only these two functions of the C library. */
#ifndef PORTRAIT_CHIBICC_STDIO_H_
#define PORTRAIT_CHIBICC_STDIO_H_
typedef struct _IO_FILE FILE;
int puts(const char *s);
int fflush(FILE *stream);
#endif
