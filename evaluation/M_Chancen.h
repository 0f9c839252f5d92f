#pragma once

#include <QString>
#include <cstdint>

// The running counts of the Permanenz by chance; arrays are indexed by the chance's number.
struct ChanceTalliesData
{
    int32_t NoirCount = 0;
    int32_t RougeCount = 0;
    int32_t PairCount = 0;
    int32_t ImpairCount = 0;
    int32_t PasseCount = 0;
    int32_t ManqueCount = 0;
    int32_t KolonneCount[4] = {}; // 1-3
    int32_t DutzendCount[4] = {}; // 1-3
    int32_t TVSCount[12] = {};    // 1-11
    int32_t TVPCount[15] = {};    // 1-14
    int32_t PleinCount[37] = {};  // 0-36
    int32_t FallenPleins = 0;
};

inline ChanceTalliesData ChanceTallies;

void UpdateChancen();
void CountChancen();
// The coup Plein counted into the tallies (step 1) or taken back from them (step -1), by the same
// comparisons of its codes either way; then the labels that show the tallies are rewritten: every
// counter label, the number's hit count and, when the number has just had its first hit or lost
// its last, the fallen-numbers line. A number without hits shows its count in grey, else in white.
void StepChancen(int step);

// Rewrites all 37 counter labels from the tallies, in their fixed order.
void WriteCounterLabels();
// The text of the fallen-numbers line for the current tallies.
QString FallenPleinsText();
