// The weights of the other plug-in's fixed filters: Soften and Sharpen (low, medium, high), Enhance
// edges, Edge strokes, Detect edges and Trace contours. Soften (low) divides by 154 although its
// weights sum to 158, so it brightens a little.
#include "effects/other/other_effects.h"

const tfilterkernel soften_kernels[3] = {
    {5, 154, filter_divide, {0, 1, 2, 1, 0, 1, 3, 10, 3, 1, 2, 10, 90, 10, 2, 1, 3, 10, 3, 1, 0, 1, 2, 1, 0}},
    {5, 25, filter_divide, {0, 0, 0, 0, 0, 0, 1, 3, 1, 0, 0, 3, 9, 3, 0, 0, 1, 3, 1, 0, 0, 0, 0, 0, 0}},
    {5, 25, filter_divide, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
};

const tfilterkernel sharpen_kernels[3] = {
    {5, 25, filter_divide, {0, 0, 0, 0, 0, 0, -1, -3, -1, 0, 0, -3, 41, -3, 0, 0, -1, -3, -1, 0, 0, 0, 0, 0, 0}},
    {5, 25, filter_divide,
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 49, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {5, 25, filter_divide,
     {-1, -1, -1, -1, -1, -1, -1, 0, -1, -1, -1, 0, 45, 0, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, -1}},
};

const tfilterkernel enhance_edges_kernel = {
    5, 25, filter_divide, {-9, 0, 0, 0, 9, -3, -1, 0, 0, 0, -1, -3, 25, -3, 0, 0, 0, -7, 0, 0, 0, 4, 8, 9, 0}};

const tfilterkernel edge_strokes_kernel = {
    5, 21, filter_divide, {-9, 0, 0, 0, 9, -3, -1, 0, 0, 0, 0, 0, 25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}};

const tfilterkernel detect_edges_kernel = {3, 1, filter_divide, {1, 1, 1, 1, -8, 1, 1, 1, 1}};

const tfilterkernel trace_contours_kernel = {3, 1, filter_trace, {1, 0, 0, 0, 0, 0, 0, 0, -1}};
