// How tall the bands of a bitmap paint are. Tests paint in very thin bands to
// check that bands join up exactly; 0 restores the default (a few megabytes
// of band).
#pragma once

void VecSetPaintBandRows(int rows);
