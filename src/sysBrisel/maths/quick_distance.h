#pragma once
// A cheap estimate of the distance between two points of the ground plane.

// dx + dz - min(dx, dz) / 2 over the absolute differences: exact along the axes, about 6% long
// on the diagonal.
float quickDistance(float x1, float z1, float x2, float z2);
