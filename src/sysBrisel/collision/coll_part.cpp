/*
 * Answers what kind of part this is and works out its geometry. Parts refer to each other by index
 * into the owner's table, so child walks and tubes go through the owner. A tube is built on demand
 * from the current centres and radii of two parts; its tests then work on the fraction t along its
 * axis, 0 at the start and 1 at the end.
 */
#include "src/sysBrisel/collision/coll_part.h"

#include <cmath>

#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/obj_coll_info.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"collInfo"};

constexpr char kStickCode = 's';
constexpr char kClimbCode = 'c';
constexpr float kMiddle = 0.5f;

void idText(FourCharId id, char (&text)[5]) {
    for (int i = 0; i < 4; ++i) text[i] = id.at(i);
    text[4] = '\0';
}

Matrix4f identity() {
    Matrix4f m{};
    m.makeIdentity();
    return m;
}

}  // namespace

// Shared by all parts; until a refresh sets it, getMatrix yields the joint matrix's own rotation.
Matrix4f CollPart::refreshInverseView = identity();

FourCharId CollPart::code() const { return node != nullptr ? node->code : FourCharId{"none"}; }

CollPart* CollPart::childAt(int n) {
    if (owner == nullptr) return nullptr;
    int index = child;
    // Follows next n times from the first child: n = 2 takes two links. A chain that ends early
    // leaves kNone, hence null.
    for (int i = 0; i < n && index != kNone; ++i) {
        CollPart* link = owner->getPart(index);
        index = link != nullptr ? link->next : kNone;
    }
    return index == kNone ? nullptr : owner->getPart(index);
}

bool CollPart::isStickable() {
    if (active == 0) return false;
    const FourCharId c = code();
    switch (type) {
        case kSphere:
        case kTubeToNext:
        case kTubeToChild:
            return c.at(0) == kStickCode;
        case kPlatform:
            if (c.at(0) == kClimbCode) {
                char codeText[5], idTextBuf[5];
                idText(c, codeText);
                idText(id, idTextBuf);
                kLog.print("collide with code c**** : code(%s) id(%s)\n", codeText, idTextBuf);
                return false;
            }
            return c.at(0) == kStickCode;
        default:
            return false;
    }
}

bool CollPart::isClimbable() { return type == kPlatform && code().at(0) == kClimbCode; }

void CollPart::getMatrix(Matrix4f& out) const {
    refreshInverseView.multiplyTo(jointMatrix, out);
    // The product also carries the joint's translation, which is replaced because centre need not
    // lie at the joint's origin.
    out.m[3][0] = out.m[3][1] = out.m[3][2] = 0.0f;
    out.m[3][3] = 1.0f;
    out.m[0][3] = centre.x;
    out.m[1][3] = centre.y;
    out.m[2][3] = centre.z;
}

Tube CollPart::makeTube() const {
    const CollPart* other = owner->getPart(type == kTubeToNext ? next : child);
    Tube tube;
    tube.start = centre;
    tube.startRadius = radius;
    tube.end = other->centre;
    tube.endRadius = other->radius;
    return tube;
}

bool Tube::collide(const Vector3f& c, float r, Vector3f& push, float& t) const {
    const Vector3f axis = end - start;
    const float length = axis.length();
    // Written as a negated comparison so that NaN is rejected too.
    if (!(length > 0.0f)) return false;
    t = dot(c - start, axis * (1.0f / length)) / length;
    if (!(t >= 0.0f && t <= 1.0f)) return false;
    Vector3f w = start + axis * t - c;
    // The tube's radius is blended at t: radii 2 and 4 at t = 0.25 give 2.5, so a sphere of radius
    // 1 at distance 3 overlaps by 0.5.
    const float depth = r + ((1.0f - t) * startRadius + t * endRadius) - w.length();
    if (!(depth >= 0.0f)) return false;
    if (w.length() > 0.0f) w.normalise();
    push = w * -depth;
    return true;
}

bool Tube::collideCapped(const Vector3f& p, float r, Vector3f& push, float& t) const {
    const Vector3f axis = end - start;
    const float length = axis.length();
    if (!(length > 0.0f)) return false;  // a tube without length has no axis to push along
    const Vector3f u = axis * (1.0f / length);
    t = dot(p - start, u) / length;
    const Vector3f k = start + axis * t;
    const float lateral = r + startRadius - k.distance(p);
    // Travel needed to clear the nearer end. With length 10, r = 1 and t = 0.1 it is 5 - (4 - 1) =
    // 2: one unit to the end plus the sphere's radius. It turns negative once the sphere is wholly
    // past an end.
    const float axial = length * kMiddle - (std::fabs(t - kMiddle) * length - r);
    // The end wins only when it is the shorter way out.
    if (axial >= 0.0f && axial < lateral) {
        push = u * (t < kMiddle ? -axial : axial);
        return true;
    }
    if (t >= 0.0f && t <= 1.0f && lateral >= 0.0f) {
        Vector3f out = p - k;
        out.normalise();
        push = out * lateral;
        return true;
    }
    return false;
}

float Tube::getPosGradient(const Vector3f& q, float t, Vector3f& position, Vector3f& direction) const {
    const Vector3f k = start + (end - start) * t;
    Vector3f w = q - k;
    w.normalise();
    const float rho = (1.0f - t) * startRadius + t * endRadius;
    position = k + w * rho;
    // Runs from the surface point at t to the surface point at the end on the same side w, so it
    // follows the taper.
    direction = end + w * endRadius - position;
    return direction.normalise();
}
