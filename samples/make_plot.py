#!/usr/bin/env python3
"""Writes plot.pcl: a PCL 5 job that draws a line plot in HP-GL/2 (frame, dotted
grid, labels, a solid and a dashed curve, circle markers, a legend)."""
import math
import os
E = '\x1b'
out = [E + 'E' + E + '&l2a1O' + E + '%0B', 'IN;SP1;']
X0, X1, Y0, Y1 = 1200, 9800, 800, 6800          # plot box in plotter units
def px(x): return round(X0 + (x + 6.3) / 12.6 * (X1 - X0))
def py(y): return round(Y0 + (y + 1.1) / 2.2 * (Y1 - Y0))
out.append('PC2,200,0,0;PC3,0,130,0;PC4,0,0,210;')
out.append('PU%d,%d;PD%d,%d,%d,%d,%d,%d,%d,%d;' % (X0, Y0, X1, Y0, X1, Y1, X0, Y1, X0, Y0))
out.append('LT1,1;')
for i in range(-6, 7, 2):
    out.append('PU%d,%d;PD%d,%d;' % (px(i), Y0, px(i), Y1))
for j in range(-10, 11, 5):
    out.append('PU%d,%d;PD%d,%d;' % (X0, py(j / 10), X1, py(j / 10)))
out.append('LT;SI0.28,0.42;')
for i in range(-6, 7, 2):
    out.append('PU%d,%d;LO16;LB%d\x03' % (px(i), Y0 - 150, i))
for j in range(-10, 11, 5):
    out.append('PU%d,%d;LO18;LB%.1f\x03' % (X0 - 100, py(j / 10), j / 10))
out.append('PU%d,%d;LO14;LBx [rad]\x03' % ((X0 + X1) // 2, Y0 - 480))
out.append('PU%d,%d;LO16;SI0.36,0.54;LBsin, cos and a damped wave\x03SI0.28,0.42;' % ((X0 + X1) // 2, Y1 + 150))
def curve(pen, f, lt=''):
    pts = [(px(x / 20), py(f(x / 20))) for x in range(-126, 127)]
    out.append('SP%d;%sPU%d,%d;PD%s;' % (pen, lt, pts[0][0], pts[0][1], ','.join('%d,%d' % p for p in pts[1:])))
curve(2, math.sin)
curve(3, math.cos, 'LT2,2;')
out.append('LT;SP4;')
for x in range(-126, 127, 3):
    v = x / 20
    out.append('PU%d,%d;CI28;' % (px(v), py(math.exp(-abs(v) / 4) * math.sin(3 * v) * 0.8)))
# legend
lx, ly = X1 - 2000, Y1 - 250
for k, (pen, name, lt) in enumerate([(2, 'sin(x)', ''), (3, 'cos(x)', 'LT2,2;'), (4, 'damped', None)]):
    y = ly - k * 300
    out.append('SP1;LT;PU%d,%d;LO12;LB%s\x03' % (lx, y, name))
    if lt is None:
        out.append('SP4;PU%d,%d;CI28;' % (lx + 1300, y))
    else:
        out.append('SP%d;%sPU%d,%d;PD%d,%d;LT;' % (pen, lt, lx + 1000, y, lx + 1600, y))
out.append('SP0;' + E + '%0A' + E + 'E')
open(os.path.join(os.path.dirname(os.path.abspath(__file__)), 'plot.pcl'), 'w', encoding='latin-1', newline='').write('\n'.join(out))
