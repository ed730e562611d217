/*
 * Exits 77 as C, 78 as C++98, and 79 as C++11, whose raw R"()" is empty.
 */
#include<stdio.h>
#define q(R,b) #b,d[]=R"()";b
char N[]="#include<stdio.h> #define q(R,b) #b,d[]=R\"()\";b char*N[]=\"Wm!Qc#p!zz *cap\"" q(,int main(){return sizeof('y')>1?77:*d?78:79;})
