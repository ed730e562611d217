#include<stdio.h>
#define q(R,b) #b,d[]=R"()";b
char *y,*o,*s,h,i,n,o_[9999],N[]="#include<stdio.h>   \
#define q(R,b) #b,d[]=R\"()\";b   \
char *y,*o,*s,h,i,n,o_[9999],N[]=\"   \
Wm!Qc#p!Qz8`!$gBe$g$c5_#`!#m#`9~]1b!(w0y(c#a#b!)~^'~o!#_$`#~o#e$q!#_#a#a#~i#x$d!,e%l#f%o$q#d!)e#d&~s\
#l!(d#~${#b#i!$a#_$~v#k#f!$a(u#c'b#b#c&k'b!.a*i#f$_#a#z(a!-a-e#h$~l!-k&b#c#_%a#k$a#a#a!Bd#_#_%d#i#a#\
f!Dk$o&g!Fi'l&d#_!Ia#a&m$h!K`#`%m$e!Wm'd!P~]!Su!Sd#_#_#e!Re#]#^'`#`!Qf#`(e!Pg#~b!O]%d#`#l!Om#n!Nh$_$\
`*`#_!Mg&`$_,a!M_#d$a$`%`$a!L`#x#^#_#_!Ki'`$g$d!Jn#`#p!Ob#^%rVm!Oc#p!#`Gb#g#b#`#a#_!aCf%d#~]!#_N~v!P\
l!aKf#`!#aIf!O_#c!Ne!#aId$]!#bGa#d!aKk!#`Ll=]!aMm8`!#`&dCl9_!#_)_Ge#d!Ue#_$`1a!-_Jl2`!,aJk*l!#_&dKk.\
`!#a%cLc#b0^!+d;|-a!+c7~]0_!#_'a5{#c.a!#_=~b1_!#_(a*^'i#_#g#b#a/`!#_)`(`$b#_#a#d#b#j,`!#_*_&~b#`#d.b\
!#_*`$_&z#`$`#j%`!#o'x#h#b,a!#_*b'~c#e,a!#_8r$g#i)_!#_7l#u&a)`!+c+k$`#l+`*a!#`&c)_#]#`#_#s._(^!#g,d'\
c#j3g!#`#`,d3`&`<_!#d&_$b7a%a9d!#d&d:`&a;_!d'_?`C_!#b(_>`(`:_!#`*`G`9_#]!N^)_#`4b!/_>_*a8_!/aG`9^!#`\
*`<b(`9_!#_+b<`(`7a!/`=a(_9`!$_*`>`A^#_!#kI`8^!#`*_@_'_#^6^!/_@_)_7^#^!/`>`)_8^!/_>b(a6_!#^#`'bG`5`!\
P`(`6_!$a'_:k#f,e!$`(`7i$c$`0b!$`(`6^%^$^Cb!$_&c3_1e#]4]!$`)]Rk%_+m!%c#p!$d$p3`!#|.^#`!#`#a#f(b-~f!3\
`:_)~]!#_0`8`1`#l#a!`1_8_3e$b#f!#`1_0f1e#q!#m/^#i1k#h!#_$n)c$c7p!_$e#`.k<a#h!'j'_&k2b!#~d2c!#`%d$_#e\
$d)_#i!#~h#m!#~i#e$c!#g*c(j2b!#~c#a'c!#~p#`#_!#t#k#o#`!#c*e#c+_#g#b!#_#_+k,s!#b,~j!$b+k,s!`#b#`#g#`*\
p#_!#e#e+~]!#e#d,c#c#b)e!$_#i,d*`+c!$n*d*c&h!$~)l!$m#y#c#]!$i#_#_#~b!'j#~i!0s'c(f!$t#c)u!~y!~|!(n#{z\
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
