#pragma once
#include <QString>

// Where the reader offers to put what it writes out (an export, a printed page as PDF) and
// looks first for what it reads in: the user's documents folder when it exists, else home.
QString documentsFolder();
