#pragma once
// The strategies of the second family's kinds, each made on the game heap by its own file.
class BTeki;
class Creature;
class TekiStrategy;
struct TekiInteractionKey;

TekiStrategy* makeYaiTankStrategy();
TekiStrategy* makeYaiMarStrategy();
TekiStrategy* makeYaiBeatleStrategy();
TekiStrategy* makeYaiKabekuiStrategy(int kind);  // kabekuiA, kabekuiB, kabekuiC
TekiStrategy* makeYaiTamagoStrategy();
TekiStrategy* makeYaiDororoStrategy();
TekiStrategy* makeYaiHibaAStrategy();
TekiStrategy* makeYaiMiurinStrategy();
TekiStrategy* makeYaiOtamaStrategy();

// The tank's reaction to an interaction (the mar and the miurin share it): an attack adds its
// damage unless the enemy is invincible, counts a hit while hits count, and names the attacker;
// every interaction is acknowledged.
bool yaiTankInteract(BTeki& teki, TekiInteractionKey& key);

// The miurin's slam by the signed angle (radians, in (-pi, pi]) from its heading to the closest
// captain: 10 in front, 11 to the side, 12 half-way.
int yaiMiurinSlamMotion(float angle);

// Where a fleeing otama runs from the captain: "SAFETY_TERRITORY_RANGE" beyond itself, away from
// him, kept within "DANGER_TERRITORY_RANGE" of home; written into targetPosition.
void yaiOtamaFleePoint(BTeki& teki, Creature& navi);
