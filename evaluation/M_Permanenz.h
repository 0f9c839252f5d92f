#pragma once

// The Permanenz and its sorted view: recording a coup and sorting it into the chance view.
void AddCoup();
void AppendCoupRow();
void SortCoupIntoColumns();
