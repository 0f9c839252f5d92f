#pragma once

// The Permanenz and its sorted view: recording a coup and sorting it into the chance view.
void AddCoup();
void AppendCoupRow();
void SortCoupIntoColumns();

// Rebuilds the outcome columns of every row of the chance view for the family and display mode
// selected now, behind the progress window, which cannot be cancelled; nothing else is delivered
// meanwhile. A row whose number cannot be read keeps empty outcome cells. Coup and Plein step
// through the rows and end at the newest coup again.
void RecalculatePermanenz();

// The number in the cell "Plein" of row r of PermanenzGrid, as recording writes it; false when the
// row holds none (there is no such row, or its text is not a whole number from 0 to 36).
bool PleinOfRow(int r, int& n);
