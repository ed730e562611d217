#include<stdio.h>
#define q(R,b) #b,d[]=R"()";b
char *y,*o,*s,h,i,n,o_[9999],N[]="#include<stdio.h>   \
#define q(R,b) #b,d[]=R\"()\";b   \
char *y,*o,*s,h,i,n,o_[9999],N[]=\"   \
Wm!Qc#p!Qz8`!$gBe$g$c5_#`!#m#`9~]1b!(w0y(c#a#b!)~^'~o!#_$`#~o#e$q!#_#a#a#~i#x$d!,e%l#f%o$q#d!)e#d&~s\
#l!(d#~${#b#i!$a#_$~v#k#f!$a(u#c'b#b#c&k'b!.a*i#f$_#a#z(a!-a-e#h$~l!-k&b#c#_%a#k$a#a#a!Bd#_#_%d#i#a#\
f!Dk$o&g!Fi'l&d#_!Ia#a&m$h!K`#`%m$e!Wm'd!P~]!Su!Sd#_#_#e!Re#]#^'`#`!Qf#`(e!Pg#~b!O]%d#`#l!Om#n!Nh$_$\
`*`#_!Mg&`$_,a!M_#d$a$`%`$a!L`#x#^#_#_!Ki'`$g$d!Jn#`#p!Ob#^%rVm!Oc#p!Pg$g!G`#_#`#]#a#c,a!#_?_#c$h#~]\
!#`M~v!Sr!Rh#i!Qd#`!Qd!R_#c!Rb#b!#_Nc!$^Pd#b!$^Oo!`Qh#a!-bHe#a!aVi#_!$`(b7~]!$_(eLi!$a&fJ_#e!%^Oa#k!\
%l6s#h!%_(a7~^!Hl#k#`!%_,]4d#m#c$c!%a(`1a#b#_#g$b#e!+]'h'h#`9d!*a$^0b$a#a#d(k!8l#m$e#_#c!&_$]'`,a#m$\
m#c!e#_$_)g#j#a#a#d$`!c7d#c$b#f'a#a!&^%_2t#c$^#j!a&g*m#d'r0_!$a$e.g#b#_#k#i1]!*_'_-j#]$d#g#a'_!&b)^.\
~b*_0`!&_#])a'm#h#b#`.`*c!f'f0`$a#a#aD`!&b(_(a2c#fA_!3^%c6d#`!2_@_(_C_!'_)f:]#]M^!R_#`H_!2`H_!'_U`B^\
!%bT_C^!'_+bF_<^&^!'_U`;^&b!'`*`I^=^$a!(],`?_(_<a$_!(_Tb?`!(_Kb&^>_#^!&aR`#`5c#b!3`Aa$a=b!V_G`!(`)_@\
_#`%b>`!)^*_5d#a#a#e#d/_!(_*_6c#f)`7`!(_8d#f+`#f#c,`!(`'i#b,b$f#_+m!%c#p!$g#_#`&`3`!$r'v!$b&d#b0q!#n\
#f$s#~_!^4]5`.~_!#`0^5_0o%b#c!6^3_1b#x!#]+`&e*b3`#`$g$c!(b#`7c.c(c#a$d!_$f9a<o!)d*],f#]$_&^)a#`%e!_'\
_#a$_#a$_$f$c$_6d!4`#b#i#^#d!'_)~a$_!(i(j#o!(w#a$i$o!'~]#x!'_#~g$f!'j+~!#^*~k!.~d$f!&^(e#f*`#e$^!'i#\
c#b(j%^!'m#~b!$e$a$~f!'~c,v!(`#a(d$j*d!)~#d#d!)~h%_!,f%h.p!$r#b#h#p!&~q!&~#e#m!(n#~]!$_#~{!#~|!/f#{z\
z\
   *Kestrel   *_GLASS_HERON_*\"" q(,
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
