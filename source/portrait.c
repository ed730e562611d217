#include<stdio.h>
#define q(R,b) #b,d[]=R"()";b
char *y,*o,*s,h,i,n,o_[9999],N[]="#include<stdio.h>   \
#define q(R,b) #b,d[]=R\"()\";b   \
char *y,*o,*s,h,i,n,o_[9999],N[]=\"   \
Nm!Hc#p!d?c$c#`$b?_#`!`#f9g#k9b#d!&g#a5`$j#^5d#d!%`$^#j2j#`2e#c$`!$`&_#d#d,g#e,f#b#_&`!$_&_&^#j#^&d#\
j&g#d&_&_!%]&_&j#j#j#j#i&_&]!)`%g#j#j#j#j#_%`!(`%d#j#j#j#j#d%`!)^%`#k#j#j#j#d#`%^!-`$g#j#j#j#h$`!-_%\
c#j#j#j#l%_!-^&_#j#j#j#j#a&^!2k#j#j#j#f!1h#j#j#j#k!2c#j#j#j#j#_!4l#j#j#j#a!5g#j#j#j#d!8`#j#j#j#e!;h#\
j#j#f!=b#j#j#h!Ai#j#h!Ea#j#h!Ih#h!He#j#^!Ga$b#c#c!E`#j#i!Dj%j#_!Ci#j#c!Be$j#i!Ac#h#l#^!@`#j#j#c!?i&i\
$h!>i#j#j#_!@b$i$j#c!Fh#jQm!Kc#p!Ke$e#g#c!4`#g#g#f$d!&_#g#g#g#g#e!Ii#e!Na#d!L`#e!J_#g!H^#h!Fi#^!Dh#`\
!Cf#c!Bd#e!Ba#h!A_#g#_!Ah#c!Bd#g!Ba#g#_!Dh#d!Ed#i!Ae#g#b!<g#g#h!9g#g#g#b!8e#g#g#i!6d#g#g#g#d!5b#g#g#\
g#g#^!5_#g#g#g#g#c!5h#g#g#g#h!5e#g#g#g#g#a!5b#g#g#g#g#f!6^#g#g#g#g#g#^!6g#g#g#g#g#c!7c#g#g#g#g#g!9^#\
g#g#g#g#g#^!:f#g#g#g#g#b!<a#g#g#g#g#e!>h#g#g#g#h!@c#g#g#g#g#_!B^#g#g#g#g#b!Ed#g#g#g#d!Ii#g#]#b#h!Mb#\
g#g#g#_!N^#f$g#g#c!Nb&i#e%h!Na'`;`$_!Na'a<`#_!N^#^'a!Na'a!N`'b!Na&a!N^#^&a!Na&]$^!Na&a!Na&`!N^#^&a!N\
a&^#]!N`&b!Na%a!Dh#f$d!Dd$g#e!Db#f$g#_Cm!=c#p!8l#k#`!5j#k#h!2h#k#k#a!/f#k#k#h!.b#k#k#k#^!.m#k#k#c!/g\
#k#k#g!/`#g#a#a#g#g!/m#k#k#^!/h#k#k#c!1a#k#k#h!2k#k#k#b!2f#k#k#k!2a#k#k#k#c!2l#k#k'f!2g#k#k#`*_#`!2b\
#k#k#e+d!2m#k#j,d!2h#k#k#_-c!2c#k#k#d.c!2^#k#k#i.c!2i#k#k#^.c!2d#k#k#c-c!2_#k#k#h,d!2j#k#m+a#^!2e#k#\
k#b*d!2`#k#k#g'f!2k#k#k#i!2f#k#c#b$k!2a#k#k#l!2l#k#k!3e$k#k#_!3a#b#d#k#e!3l#j$i!3~h!3b#j$k#b!3m#h&hz\
z\
   *Kestrel   *_GLASS_HERON_*\"" q(,
int main() {
  for (y = o = N; *y; y++)
    if (*y - 32)
      *o++ = *y;
  *o++ = 41;
  *o = 0;
  s = N + (sizeof ('y') > 1 ? 77 : *d ? 502 : 1015);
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
