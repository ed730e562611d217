#include<stdio.h>
#define q(R,b) #b,d[]=R"()";b
char *y,*o,*s,h,i,n,o_[9999],N[]="#include<stdio.h>   #define q(R,b) #b,d[]=R\"()\";b   char *y,*o,*s,h,i,n,o_[9999],N[]=\"   x   *Kestrel   *_GLASS_HERON_*\"" q(,
int main() {
  for (y = o = N; *y; y++)
    if (*y - 32)
      *o++ = *y;
  *o++ = 41;
  *o = 0;
  s = N + (sizeof ('y') > 1 ? 77 : *d ? 438 : 1042);
  y = N;
  o = o_;
  for (i = 0; *y; s++) {
    if (*s == 33) {
      if (i > 2 && i < 8) {
        o[-1] = 92;
        y--;
      }
      *o++ = 10;
    } else
      for (h = *s % 92; h > 34; h--)
        *o++ = 32;
    for (n = *s; n > 92 && *y; n--)
      if (*y - 34)
        *o++ = *y++;
      else {
        if (++i > 3 && i < 8) {
          *o++ = 92;
          n--;
        }
        *o++ = 34;
        y = i - 3 ? y + 1 : N;
        if (i == 7) {
          *--y = 44;
          *--y = 40;
          *--y = 113;
          *--y = 34;
        }
      }
  }
  *o = 0;
  return 0 > puts (o_) || fflush (0);
}
)
