// A CDC's drawing calls on a QPainter, with the pixels GDI would touch.
#pragma once

class QPainter;

namespace afx {
struct DrawOp;
}

namespace afx::qt {

void PaintOp(QPainter& painter, const DrawOp& op);

}  // namespace afx::qt
