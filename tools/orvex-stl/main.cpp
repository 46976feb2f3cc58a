#include <orvex_stl/STLProducer.h>

int main() { return 0; }
