# Writes the character template (or the test levels) from a readable description of the body.
# Run from anywhere: python3 tools/character/make_test_levels.py
import os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
import json
def env():
    return [
      {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -8], "rotation": [8, 0, 0],
       "components": [{"type": "Camera", "fields": {"fieldOfView": 40, "clearFlags": "Skybox", "backgroundColor": "#d6ecf7"}}]},
      {"id": "light", "name": "Directional Light", "rotation": [50, 150, 0],
       "components": [{"type": "Light", "fields": {"color": "#fff3dd", "intensity": 1.1, "shadows": "Soft", "shadowStrength": 0.6}}]},
      {"id": "settings", "name": "Render Settings", "components": [{"type": "SceneRenderSettings", "fields": {
          "skybox": "Sky", "ambientSkyColor": "#b9d7f0", "ambientGroundColor": "#b59f86", "ambientIntensity": 0.95}}]},
      {"id": "floor", "name": "Floor", "tag": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
       "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                      {"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "Ground"}}]},
    ]
def character(id, name, x, goal, start_x):
    ov = {"pc": {"fields": {"rootHandle": {"defaultLocalPosition": [start_x, 0, 0]}}}}
    for key, pos in goal.items():
        ov[key] = {"position": pos}
    return {"id": id, "template": "templates/character.json", "name": name, "position": [x, 0, 0], "overrides": ov}
# Goal: left arm raised, right arm out, left foot stepped out, head leaning: both feet down, so it stands.
one_goal = {"handTargetL": [0.42, 1.83, -0.04], "handTargetR": [-0.62, 1.43, -0.04],
            "footTargetL": [0.24, 0.2, 0], "footTargetR": [-0.12, 0.2, 0], "headTarget": [0.06, 1.87, 0]}
one = {"objects": env() + [character("player", "Player", 0, one_goal, 0)]}
json.dump(one, open(os.path.join(ROOT, "tests/data/player/one_character.json"), "w"), indent=1)
a_goal = {"handTargetL": [0.5, 1.53, -0.04], "handTargetR": [-0.3, 1.08, -0.04], "headTarget": [0.03, 1.88, 0]}
b_goal = {"handTargetL": [0.3, 1.08, -0.04], "handTargetR": [-0.5, 1.53, -0.04], "headTarget": [-0.03, 1.88, 0]}
two = {"objects": env() + [character("left", "Left Player", 0.6, a_goal, 0.75), character("right", "Right Player", -0.6, b_goal, -0.75)]}
json.dump(two, open(os.path.join(ROOT, "tests/data/player/two_characters.json"), "w"), indent=1)
