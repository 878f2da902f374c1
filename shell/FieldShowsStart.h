#pragma once

// A one-line field (an editable drop-down's too) that does not hold the keys shows its text
// from the start: left by Tab or a click, or given a value while the keys are elsewhere, its
// cursor goes home, so that a text longer than the field shows its first words rather than
// its last. While the field holds the keys nothing changes; given them back by the program
// (not by Tab or a shortcut, which select the whole text, nor by a click, which places the
// cursor), its cursor stands where it stood before, so that typing goes where it went.
// Installed once on the application.
void InstallFieldShowsStart();
