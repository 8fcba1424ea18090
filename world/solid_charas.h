#pragma once
// Solid characters: computer characters that other characters stand on,
// are pushed by and are carried by, like moving blocks.

#include "world/object_lists.h"

class cCharaObj;
class cNpcObj;
class cRunningStage;
struct DRect;

// The character against every solid character: pushed out, landing,
// riding; 2 when it is killed (flight block mode 2).
int CollideSolidCharas(cCharaObj& chara, CharaList& charas);
// Pushes the character out of the solid characters along x (0) or y (1).
void PushOutOfSolidCharas(cCharaObj& chara, CharaList& charas, int axis);
// A solid character acting on the character, other than the one of that
// number, meets the box (the character's own or one it may take).
int OverlapsSolidCharaExcept(cCharaObj& chara, const DRect& box, int exceptNo);
int IsOnCarrier(cCharaObj& chara);
int IsOnAnySolidChara(cCharaObj& chara);
int CornersInSolidCharas(cCharaObj& chara, const DRect& box);
// A rider moves with the solid character it stands on.
int CarryRider(cCharaObj& chara, CharaList& charas);
int OverlapsSolidChara(cCharaObj& chara);
