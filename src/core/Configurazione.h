#pragma once
// Copies of the configuration record that the windows read instead of the database.

// Copies the first configuration record into Globali; with no record every
// copy keeps its value.
void CaricaConfigurazione();
// The warehouse functions are always available.
void CaricaAbilitaMagazzino();
