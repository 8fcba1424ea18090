#pragma once
// The running stage's lists of shots and of computer characters. Their
// nodes come from the stage's pools of them (core/node_pool.h): the
// crowds that come and go reuse the nodes of those that left.

#include <list>

#include "core/node_pool.h"

class cNpcObj;
class cShotObj;

using ShotList = std::list<cShotObj, NodePoolAllocator<cShotObj>>;
using CharaList = std::list<cNpcObj, NodePoolAllocator<cNpcObj>>;
