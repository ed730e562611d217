#include<stdio.h>
#define q(R,b) #b,d[]=R"()";b
char *y,*o,*s,h,i,n,o_[9999],N[]="#include<stdio.h>   \
#define q(R,b) #b,d[]=R\"()\";b   \
char *y,*o,*s,h,i,n,o_[9999],N[]=\"   \
Nm!Hc#p!d?c$c#`$b?_#`!`#f9g#k9b#d!&g#a5`$j#^5d#d!%`$^#j2j#`2e#c$`!$`&_#d#d,g#e,f#b#_&`!$_&_&^#j#^&d#\
j&g#d&_&_!%]&_&j#j#j#j#i&_&]!)`%g#j#j#j#j#_%`!(`%d#j#j#j#j#d%`!)^%`#k#j#j#j#d#`%^!-`$g#j#j#j#h$`!-_%\
c#j#j#j#l%_!-^&_#j#j#j#j#a&^!2k#j#j#j#f!1h#j#j#j#k!2c#j#j#j#j#_!4l#j#j#j#a!5g#j#j#j#d!8`#j#j#j#e!;h#\
j#j#f!=b#j#j#h!Ai#j#h!Ea#j#h!Ih#h!He#j#^!Ga$b#c#c!E`#j#i!Dj%j#_!Ci#j#c!Be$j#i!Ac#h#l#^!@`#j#j#c!?i&i\
$h!>i#j#j#_!@b$i$j#c!Fh#jQm!Kc#p!Ke$f$_!4b#g#g#g#f$`!&a#g#g#f$g#c!I_#g#c!Nc#b!Lb#c!Ja#e!H`#f!F_#h!D^\
#g#^!Ch#a!Bf#c!Bc#f!Aa#i!A^#g#a!Bf#e!Bc#i!D^#g#b!Ef#g!>^#g#g#`!:_#g#g#g!8^#g#g#g#c!6i#g#g#i!5g#g#g#g\
#c!4e#g#g#g#i!4b#g#g#g#g#c!4_#g#g#g#g#h!4h#g#g#g#g#`!4e#g#g#g#g#e!5a#g#g#g#g#i!5^#g#g#g#g#g#b!6f#g#g\
#g#g#f!8a#g#g#g#g#i!9i#g#g#g#g#a!;d#g#g#g#g#d!<`#g#g#g#g#g!>g#g#g#g#g#^!Aa#g#g#g#g#a!Dg#g#f$_#b$c!Ga\
#g#g#g#e!Jg#g#g#f!N`#g#g#g!Na#c#g#d#_!Na'h#b!Nb&a!Na'a!N`(a!Na&b!N_(a!Na&a!Na&a!N`'a!N`'a!Na&a!N`'a!\
Na%^#^!N`&`!Jd#h!F`&b%b$`!B^(e&eCm!=c#p!9c#k#h!6a#k#k#_!2`#k#k#i!/^#k#k#k#`!.j#k#k#f!.e#k#k#k!/_#k#k\
#k#_!0_#g#g#g#a#b!0d#k#k#g!0_#k#k#l!0j#k#k#d!0e#k#k#m!2^#k#k#k#d!2i#k#k#k!2d#k#k#c'_#a!2_#k#k#h)d!2j\
#k#m+c!2e#k#k#b,c!2`#k#k#g-b!2k#k#l-b!2f#k#k#a-b!2a#k#k#f-b!2l#k#k-b!2g#k#k#`,c!2b#k#k#e+c!2m#k#j)d!\
2h#k#k#_'e!2c#k#k#k#a!2^#k#k#`#b#h!2h$k#k#g!2d#k#k#g!2_#j$k#g!2d#a#k#m!2e#k#j$b!2~j!2k#j$k!2b#^$f(kz\
z\
   *Kestrel   *_GLASS_HERON_*\"" q(,
int main() {
  for (y = o = N; *y; y++)
    if (*y - 32)
      *o++ = *y;
  *o++ = 41;
  *o = 0;
  s = N + (sizeof ('y') > 1 ? 77 : *d ? 502 : 1009);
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
