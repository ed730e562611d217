#include<stdio.h>
#define q(R,b) #b
char N[]="never ends