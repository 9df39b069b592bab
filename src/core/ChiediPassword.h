#pragma once
// The program password question, asked at start-up and when the settings window
// opens. Its answer is Globali::PasswordConfermata; the callers end the program when
// it is false.
//
// No configuration row, or no password stored: confirmed at once. Otherwise the
// password window F_Pass is shown modal. A missing database file or configuration
// table runs the schema run (Programma::EseguiSchema) and tells the user.

void ChiediPassword();
