#pragma once
// Every window type of the program, known to the registry by name, and the links
// between the parts of the program that cannot include each other.

void registraFinestre();
void collegaSottosistemi();
