/*
 * Builds and combines rotations and 4x4 transforms for the engine's left-handed, degree-based
 * maths. Angles become half-angle quaternions, the quaternion functions blend, measure and invert
 * them, and RotationOf turns a quaternion into the 3x3 block that TRS and LookAtView embed in a
 * matrix. Perspective and Ortho supply the projections, while Determinant and Inverse share one
 * set of 2x2 minors. The functions keep no state between calls. Degenerate input such as a zero
 * axis, zero quaternion or singular matrix has a fixed result, identity or all zeros, instead of a
 * division by zero.
 */
#include "engine/core/math.h"

namespace engine {

namespace {

Quaternion Add(Quaternion a, Quaternion b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
Quaternion Times(Quaternion q, float s) {
    return {q.x * s, q.y * s, q.z * s, q.w * s};
}
Quaternion Negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}
Quaternion Conjugate(Quaternion q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// Upper 3x3 of the rotation; the 2/|q|^2 factor keeps it orthonormal for non-unit input.
struct Rotation3 {
    float m[3][3];
};

// A zero quaternion gives the identity. Otherwise length cancels out: (0, 2, 0, 2) has n = 8 and s
// = 0.25, so yy = wy = 1 and the third column is (1, 0, 0), the quarter turn about Y that takes
// Forward to Right.
Rotation3 RotationOf(Quaternion q) {
    const float n = Quaternion::Dot(q, q);
    if (n == 0)
        return {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    const float s = 2.0f / n;
    const float xx = q.x * q.x * s, yy = q.y * q.y * s, zz = q.z * q.z * s;
    const float xy = q.x * q.y * s, xz = q.x * q.z * s, yz = q.y * q.z * s;
    const float wx = q.w * q.x * s, wy = q.w * q.y * s, wz = q.w * q.z * s;
    return {{{1 - (yy + zz), xy - wz, xz + wy},
             {xy + wz, 1 - (xx + zz), yz - wx},
             {xz - wy, yz + wx, 1 - (xx + yy)}}};
}

// Quaternion of an orthonormal basis given as columns; branches on the largest diagonal
// term so the square root never sees a value near zero.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 forward) {
    const float m00 = right.x, m01 = up.x, m02 = forward.x;
    const float m10 = right.y, m11 = up.y, m12 = forward.y;
    const float m20 = right.z, m21 = up.z, m22 = forward.z;
    // In each branch s is four times the component being solved for, which is why that one is 0.25
    // * s and the others divide by s. Identity has trace 3, so s = 4 and w = 1; a half turn about
    // X has trace -1 and m00 = 1, so the second branch gives s = 4 and x = 1.
    const float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

// Degrees wrapped into [0, 360) in double, then made sure to stay below 360 as a float.
float WrapDegrees(double radians) {
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 below.
    double d = std::fmod(radians * (180.0 / 3.14159265358979323846), 360.0);
    if (d < 0)
        d += 360.0;
    const float f = static_cast<float>(d) + 0.0f;  // + 0 turns -0 into 0
    // A tiny negative angle such as -1e-9 becomes just under 360 in double but rounds to 360 as a
    // float, so it is folded to 0.
    return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    const float hx = xDegrees * kDeg2Rad * 0.5f;
    const float hy = yDegrees * kDeg2Rad * 0.5f;
    const float hz = zDegrees * kDeg2Rad * 0.5f;
    const Quaternion qx(std::sin(hx), 0, 0, std::cos(hx));
    const Quaternion qy(0, std::sin(hy), 0, std::cos(hy));
    const Quaternion qz(0, 0, std::sin(hz), std::cos(hz));
    // EulerAngles reads its matrix entries on the assumption of this exact product order; change
    // both together.
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // Double precision so angles read back near straight-up pitch are not noise.
    const double qx = x, qy = y, qz = z, qw = w;
    // Dividing by the squared length below lets a quaternion that has drifted from unit length
    // still give the right angles.
    const double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n == 0)
        return Vector3::Zero();
    const double s = 2.0 / n;
    // Entries of R = Ry * Rx * Rz that isolate each angle.
    const double r00 = 1 - s * (qy * qy + qz * qz);
    const double r02 = s * (qx * qz + qw * qy);
    const double r10 = s * (qx * qy + qw * qz);
    const double r11 = 1 - s * (qx * qx + qz * qz);
    const double r12 = s * (qy * qz - qw * qx);
    const double r20 = s * (qx * qz - qw * qy);
    const double r22 = 1 - s * (qx * qx + qy * qy);

    // With R = Ry * Rx * Rz, r12 is -sin X, while r10 and r11 are cos X times the sine and cosine
    // of Z. The root is never negative, so X comes back within 90 degrees of level: Euler(100, 0,
    // 0) reads back as about (80, 180, 180), the same rotation.
    const double cosX = std::sqrt(r10 * r10 + r11 * r11);
    const double ax = std::atan2(-r12, cosX);
    double ay;
    double az;
    // Below this, float rounding in the quaternion decides Y and Z more than the rotation
    // does; folding all of the turn into Y costs under a microradian.
    if (cosX > 1e-6) {
        ay = std::atan2(r02, r22);
        az = std::atan2(r10, r11);
    } else {
        // With Z taken as 0, r00 is cos Y and -r20 is sin Y. Euler(90, 30, 10) therefore reads
        // back as about (90, 20, 0).
        ay = std::atan2(-r20, r00);
        az = 0;
    }
    return {WrapDegrees(ax), WrapDegrees(ay), WrapDegrees(az)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    // The result is unit length only if the axis is, since sine and cosine of the half angle are
    // its only other factors.
    const Vector3 a = axis.Normalized();
    if (a == Vector3::Zero())
        return Identity();
    const float half = degrees * kDeg2Rad * 0.5f;
    const float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero())
        return Identity();
    // Up cross forward gives right in this handedness. It vanishes when up is parallel to forward,
    // and also when up itself is zero.
    const Vector3 r = Vector3::Cross(up.Normalized(), f).Normalized();
    if (r == Vector3::Zero())
        return FromToRotation(Vector3::Forward(), f);
    // Up is rebuilt from the other two, so the caller's up need not be perpendicular to forward
    // and the basis is still orthonormal.
    return FromBasis(r, Vector3::Cross(f, r), f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero())
        return Identity();
    const float d = Vector3::Dot(a, b);
    // Near -1 both the cross product and 1 + d vanish, leaving nothing to normalise below, so the
    // half turn is built directly with w = 0.
    if (d < -1.0f + 1e-6f) {
        // Opposite: any axis at right angles to `from` gives a half turn.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a).Normalized();
        // Right gives no axis when `a` lies along it; Up is then perpendicular to `a` and must
        // work.
        if (axis == Vector3::Zero())
            axis = Vector3::Cross(Vector3::Up(), a).Normalized();
        return {axis.x, axis.y, axis.z, 0};
    }
    // Half-angle trick: (cross, 1 + dot) normalised is the rotation through the full angle.
    const Vector3 c = Vector3::Cross(a, b);
    // Forward to Right has cross (0, 1, 0) and dot 0, so (0, 1, 0, 1) normalises to a 90 degree
    // turn about Y.
    return Quaternion(c.x, c.y, c.z, 1.0f + d).Normalized();
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float d = Dot(a, b);
    // A quaternion and its negation are the same rotation; flipping one when the dot is negative
    // picks the shorter arc.
    if (d < 0) {
        b = Negated(b);
        d = -d;
    }
    // Nearly the same rotation: sin(theta) is too small to divide by, and a straight blend
    // is indistinguishable.
    if (d > 0.9995f)
        return Add(a, Times(Add(b, Negated(a)), t)).Normalized();
    // Theta is half the turn between the rotations. For a 90 degree turn at t = 0.5 it is 45
    // degrees and both weights are about 0.541. Values of t outside [0, 1] carry on along the same
    // arc, which RotateTowards relies on for negative steps.
    const float theta = std::acos(Clamp(d, -1.0f, 1.0f));
    const float sinTheta = std::sin(theta);
    const float wa = std::sin((1.0f - t) * theta) / sinTheta;
    const float wb = std::sin(t * theta) / sinTheta;
    return Add(Times(a, wa), Times(b, wb)).Normalized();
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    t = Clamp01(t);
    if (Dot(a, b) < 0)
        b = Negated(b);
    return Add(Times(a, 1.0f - t), Times(b, t)).Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0)
        return to;
    // Capping at 1 prevents overshoot: 30 degrees of a 90 degree gap gives t = 1/3. Slerp would
    // clamp a negative step to 0, so the unclamped form is needed.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Inverse(Quaternion q) {
    const float n = Dot(q, q);
    if (n == 0)
        return Identity();
    // Dividing by the squared length, not the length, makes q times its inverse the identity even
    // for non-unit q: w = 2 inverts to w = 0.5.
    return Times(Conjugate(q), 1.0f / n);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // Angle of the relative rotation via atan2, which stays accurate for tiny angles.
    const Quaternion r = Conjugate(a) * b;
    const float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // fabs treats r and -r as one rotation, which keeps the result within 180 degrees. Scaling the
    // inputs scales both atan2 arguments alike, so it does not change the angle.
    return 2.0f * std::atan2(v, std::fabs(r.w)) * kRad2Deg;
}

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
    Matrix4x4 r;
    r.m[0][3] = t.x;
    r.m[1][3] = t.y;
    r.m[2][3] = t.z;
    return r;
}

Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    return TRS(Vector3::Zero(), q, Vector3::One());
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
    Matrix4x4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
    const Rotation3 rot = RotationOf(q);
    const float scale[3] = {s.x, s.y, s.z};
    const float translation[3] = {t.x, t.y, t.z};
    Matrix4x4 r;
    // Scaling column j by scale[j] is the product R * S, so scale acts along the object's own axes
    // before the rotation. The bottom row stays (0, 0, 0, 1) from the default identity.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = rot.m[i][j] * scale[j];
        r.m[i][3] = translation[i];
    }
    return r;
}

Matrix4x4 Matrix4x4::LookAtView(Vector3 eye, Quaternion rotation) {
    // Inverse of T * R is R^T * T(-eye).
    const Rotation3 rot = RotationOf(rotation);
    const float e[3] = {eye.x, eye.y, eye.z};
    Matrix4x4 r;
    // Swapped indices read the transpose, which is the inverse of a rotation. For an unrotated
    // camera at (0, 0, -10), m[2][3] becomes 10, putting the world origin 10 units ahead.
    for (int i = 0; i < 3; ++i) {
        float t = 0;
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = rot.m[j][i];
            t += rot.m[j][i] * e[j];
        }
        r.m[i][3] = -t;
    }
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
    const float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    const float depth = zFar - zNear;
    // Starting from zero matters: the identity's 1 in m[3][3] would add to w, which has to be
    // depth alone.
    Matrix4x4 r = Zero();
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    r.m[2][2] = (zFar + zNear) / depth;
    // With near 1 and far 3 the row is 2 * z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 =
    // 1.
    r.m[2][3] = -2.0f * zFar * zNear / depth;
    // w = view-space depth, so the divide shrinks distant points.
    r.m[3][2] = 1.0f;
    return r;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    // The identity's bottom row is kept, so w stays 1 and depth does not affect size. For left 0
    // and right 800, x maps to 0.0025 * x - 1, sending 0 to -1 and 800 to 1. Opposite bounds must
    // differ.
    Matrix4x4 r;
    r.m[0][0] = 2.0f / (right - left);
    r.m[0][3] = -(right + left) / (right - left);
    r.m[1][1] = 2.0f / (top - bottom);
    r.m[1][3] = -(top + bottom) / (top - bottom);
    r.m[2][2] = 2.0f / (zFar - zNear);
    r.m[2][3] = -(zFar + zNear) / (zFar - zNear);
    return r;
}

namespace {

// 2x2 minors of the top two rows (s) and bottom two rows (c), shared by the determinant
// and the inverse. Double keeps large translations from eating the precision of the result.
struct Minors {
    // Both arrays list column pairs in the order 01, 02, 03, 12, 13, 23, so entries i and 5 - i
    // cover complementary columns.
    double s[6];
    double c[6];
    double det;
};

Minors MinorsOf(const Matrix4x4& mat) {
    const auto a = [&](int r, int c) { return static_cast<double>(mat.m[r][c]); };
    Minors n{};
    n.s[0] = a(0, 0) * a(1, 1) - a(1, 0) * a(0, 1);
    n.s[1] = a(0, 0) * a(1, 2) - a(1, 0) * a(0, 2);
    n.s[2] = a(0, 0) * a(1, 3) - a(1, 0) * a(0, 3);
    n.s[3] = a(0, 1) * a(1, 2) - a(1, 1) * a(0, 2);
    n.s[4] = a(0, 1) * a(1, 3) - a(1, 1) * a(0, 3);
    n.s[5] = a(0, 2) * a(1, 3) - a(1, 2) * a(0, 3);
    n.c[0] = a(2, 0) * a(3, 1) - a(3, 0) * a(2, 1);
    n.c[1] = a(2, 0) * a(3, 2) - a(3, 0) * a(2, 2);
    n.c[2] = a(2, 0) * a(3, 3) - a(3, 0) * a(2, 3);
    n.c[3] = a(2, 1) * a(3, 2) - a(3, 1) * a(2, 2);
    n.c[4] = a(2, 1) * a(3, 3) - a(3, 1) * a(2, 3);
    n.c[5] = a(2, 2) * a(3, 3) - a(3, 2) * a(2, 3);
    // Laplace expansion over the top two rows: each s is multiplied by the c of the complementary
    // columns. The signs depend on the index order above.
    n.det = n.s[0] * n.c[5] - n.s[1] * n.c[4] + n.s[2] * n.c[3] + n.s[3] * n.c[2] -
            n.s[4] * n.c[1] + n.s[5] * n.c[0];
    return n;
}

}  // namespace

float Matrix4x4::Determinant() const {
    return static_cast<float>(MinorsOf(*this).det);
}

Matrix4x4 Matrix4x4::Inverse() const {
    const Minors n = MinorsOf(*this);
    // Overflowed or NaN determinants also return zeros, so callers can test for one failure value.
    if (n.det == 0 || !std::isfinite(n.det))
        return Zero();
    const auto a = [&](int r, int c) { return static_cast<double>(m[r][c]); };
    const double* s = n.s;
    const double* c = n.c;
    const double k = 1.0 / n.det;
    // This is the adjugate, already transposed. The left two columns use the bottom-row minors and
    // the right two use the top-row minors; scaling by 1 / det and narrowing to float come last.
    const double b[4][4] = {
        {a(1, 1) * c[5] - a(1, 2) * c[4] + a(1, 3) * c[3],
         -a(0, 1) * c[5] + a(0, 2) * c[4] - a(0, 3) * c[3],
         a(3, 1) * s[5] - a(3, 2) * s[4] + a(3, 3) * s[3],
         -a(2, 1) * s[5] + a(2, 2) * s[4] - a(2, 3) * s[3]},
        {-a(1, 0) * c[5] + a(1, 2) * c[2] - a(1, 3) * c[1],
         a(0, 0) * c[5] - a(0, 2) * c[2] + a(0, 3) * c[1],
         -a(3, 0) * s[5] + a(3, 2) * s[2] - a(3, 3) * s[1],
         a(2, 0) * s[5] - a(2, 2) * s[2] + a(2, 3) * s[1]},
        {a(1, 0) * c[4] - a(1, 1) * c[2] + a(1, 3) * c[0],
         -a(0, 0) * c[4] + a(0, 1) * c[2] - a(0, 3) * c[0],
         a(3, 0) * s[4] - a(3, 1) * s[2] + a(3, 3) * s[0],
         -a(2, 0) * s[4] + a(2, 1) * s[2] - a(2, 3) * s[0]},
        {-a(1, 0) * c[3] + a(1, 1) * c[1] - a(1, 2) * c[0],
         a(0, 0) * c[3] - a(0, 1) * c[1] + a(0, 2) * c[0],
         -a(3, 0) * s[3] + a(3, 1) * s[1] - a(3, 2) * s[0],
         a(2, 0) * s[3] - a(2, 1) * s[1] + a(2, 2) * s[0]},
    };
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = static_cast<float>(b[i][j] * k);
    }
    return r;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    // w = 1 lets the translation column apply. The transformed w must be non-zero; with a
    // Perspective matrix that means a point whose view depth is not 0.
    const Vector4 v = *this * Vector4(p, 1.0f);
    return Vector3(v.x, v.y, v.z) / v.w;
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    // The loops accumulate, so the result has to start from zero, not the default identity. It is
    // a separate matrix, so `a = a * b` reads unmodified operands.
    Matrix4x4 r = Matrix4x4::Zero();
    for (int i = 0; i < 4; ++i) {
        for (int k = 0; k < 4; ++k) {
            for (int j = 0; j < 4; ++j)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
        }
    }
    return r;
}

}  // namespace engine
