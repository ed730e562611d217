#include<stdio.h>
#define q(R,b) #b,d[]=R"()";b
char N[]="abc\
de\"\x41\101" q(,m)
