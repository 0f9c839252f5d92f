#pragma once

// Recolours the drawn table and the keypad: number colours, threshold marks, the newest coup's key.
void UpdateTableau();
