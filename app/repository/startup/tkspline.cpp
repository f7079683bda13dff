// The package "Tkspline": a canvas smooth method named "spline".
//
// A line drawn with -smooth spline reads its coordinates as cubic Bézier
// segments sharing their end points, p0 c1 c2 p1 c1 c2 p2 ..., the form in
// which Graphviz writes spline positions. Each segment becomes `steps` points
// along the curve; coordinates left over after the last whole segment are
// joined by straight lines. The PostScript path is one moveto and one curveto
// per segment. Tk keeps its own Bézier helpers internal, so the curve is
// computed here.
#include <vector>

#include "startup.h"

namespace {

struct Point {
  double x;
  double y;
};

Point bezierPoint(const double* p, double t) {
  double u = 1.0 - t;
  double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p[0] + b * p[2] + c * p[4] + d * p[6], a * p[1] + b * p[3] + c * p[5] + d * p[7]};
}

int segmentsOf(int numPoints) { return numPoints < 4 ? 0 : (numPoints - 1) / 3; }

int outputCount(int numPoints, int numSteps) {
  if (numPoints < 1) return 0;
  int segments = segmentsOf(numPoints);
  return 1 + segments * numSteps + (numPoints - 1 - 3 * segments);
}

std::vector<Point> curvePoints(const double* coords, int numPoints, int numSteps) {
  std::vector<Point> out;
  if (numPoints < 1) return out;
  out.push_back({coords[0], coords[1]});
  int segments = segmentsOf(numPoints);
  for (int s = 0; s < segments; ++s)
    for (int i = 1; i <= numSteps; ++i) out.push_back(bezierPoint(coords + 6 * s, double(i) / numSteps));
  for (int i = 3 * segments + 1; i < numPoints; ++i) out.push_back({coords[2 * i], coords[2 * i + 1]});
  return out;
}

int splineCoords(Tk_Canvas canvas, double* pointPtr, int numPoints, int numSteps, XPoint xPoints[],
                 double dblPoints[]) {
  if (numSteps < 1) numSteps = 1;
  if (!xPoints && !dblPoints) return outputCount(numPoints, numSteps);
  std::vector<Point> points = curvePoints(pointPtr, numPoints, numSteps);
  for (size_t i = 0; i < points.size(); ++i) {
    if (xPoints) Tk_CanvasDrawableCoords(canvas, points[i].x, points[i].y, &xPoints[i].x, &xPoints[i].y);
    if (dblPoints) {
      dblPoints[2 * i] = points[i].x;
      dblPoints[2 * i + 1] = points[i].y;
    }
  }
  return int(points.size());
}

void splinePostscript(Tcl_Interp* interp, Tk_Canvas canvas, double* coords, int numPoints, int) {
  if (numPoints < 1) return;
  Tcl_Obj* ps = Tcl_ObjPrintf("%.15g %.15g moveto\n", coords[0], Tk_CanvasPsY(canvas, coords[1]));
  int segments = segmentsOf(numPoints);
  for (int s = 0; s < segments; ++s) {
    const double* p = coords + 6 * s;
    Tcl_AppendPrintfToObj(ps, "%.15g %.15g %.15g %.15g %.15g %.15g curveto\n", p[2], Tk_CanvasPsY(canvas, p[3]),
                          p[4], Tk_CanvasPsY(canvas, p[5]), p[6], Tk_CanvasPsY(canvas, p[7]));
  }
  for (int i = 3 * segments + 1; i < numPoints; ++i)
    Tcl_AppendPrintfToObj(ps, "%.15g %.15g lineto\n", coords[2 * i], Tk_CanvasPsY(canvas, coords[2 * i + 1]));
  Tcl_IncrRefCount(ps);
  Tcl_AppendObjToObj(Tcl_GetObjResult(interp), ps);
  Tcl_DecrRefCount(ps);
}

Tk_SmoothMethod splineMethod = {"spline", splineCoords, splinePostscript};

}  // namespace

int Tkspline_Init(Tcl_Interp* interp) {
  Tk_CreateSmoothMethod(interp, &splineMethod);
  return Tcl_PkgProvide(interp, "Tkspline", "1.0");
}
