#pragma once

// Start-up set-up of the evaluation: grid columns, the number table, the family list, the coup state.
void InitMainWindow();
void InitGrids();
void InitChanceCombo();
void InitCoupState();
