#include "imaging/otsu_threshold.h"

#include <algorithm>

int BetweenClassThreshold(const DWORD* hist, int first, int last) {
    double totalCount = 0, totalSum = 0;
    for (int k = first; k <= last; ++k) {
        totalCount += hist[k];
        totalSum += static_cast<double>(k) * hist[k];
    }
    double w0 = 0, sum0 = 0, best = -1;
    int bestT = first;
    for (int t = first; t <= last; ++t) {
        w0 += hist[t];
        sum0 += static_cast<double>(t) * hist[t];
        const double w1 = totalCount - w0;
        const double mu0 = w0 > 0 ? sum0 / w0 : 0;
        const double mu1 = w1 > 0 ? (totalSum - sum0) / w1 : 0;
        const double sigma = w0 * w1 * (mu0 - mu1) * (mu0 - mu1);
        if (sigma > best) {
            best = sigma;
            bestT = t;
        }
    }
    return bestT;
}

int OtsuThreshold(const DWORD hist[256], DWORD n) {
    if (n == 0) return 0;
    return BetweenClassThreshold(hist, 0, 255);
}

int StrokeKeepingThreshold(const DWORD hist[256], int threshold) {
    if (threshold <= 0 || threshold >= 255) return threshold;
    double paperCount = 0, inkCount = 0;
    for (int v = 0; v < 256; ++v) (v > threshold ? paperCount : inkCount) += hist[v];
    // Print: paper around a minority of ink, not two even classes.
    if (inkCount <= 0 || paperCount < 2 * inkCount) return threshold;
    // The paper: the median level above the threshold.
    int paper = 255;
    double seen = 0;
    for (int v = threshold + 1; v < 256; ++v) {
        seen += hist[v];
        if (seen * 2 >= paperCount) {
            paper = v;
            break;
        }
    }
    // The ink: the mean of the darkest quarter of the pixels at or below it.
    double wanted = inkCount / 4, sum = 0, taken = 0;
    for (int v = 0; v <= threshold && wanted > 0; ++v) {
        const double take = std::min<double>(hist[v], wanted);
        sum += take * v;
        taken += take;
        wanted -= take;
    }
    const int ink = taken > 0 ? static_cast<int>(sum / taken) : 0;
    return std::min(threshold, (paper + ink) / 2);
}
