#include "app/driver.h"

int main() { return RunProgram(); }
