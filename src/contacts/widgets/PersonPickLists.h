#pragma once

class ClAnredeBox;
class ClAnsprechpartnerBox;
class ClZahlart;

// The person module's pick lists, one of each for the program's run, made on
// first use over the running company's persons (a company start gives the
// lists of the new company).
ClZahlart& zahlartBox();
ClAnredeBox& anredeBox();
ClAnsprechpartnerBox& ansprechpartnerBox();
// Closes and forgets the lists (at a company switch and at the end).
void resetPersonPickLists();
