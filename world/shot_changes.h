#pragma once
// The shots whose boxes, hit rectangles or screen marks changed since the
// hit checks last looked at them, and the shots entered since.

#include "world/change_list.h"
#include "world/shot_obj.h"
#include "world/world_bounds.h"

class cShotChanges : public cChangeList<cShotObj, &cShotObj::m_ChangeMark, kMaxShots / 4> {};
