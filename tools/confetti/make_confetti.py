# Writes the win confetti: the pieces of templates/flow/Confetti.json and their fall in
# animations/flow/Confetti.json (a fixed seed, so the same rain every run).
# Run from the repository root: python3 tools/confetti/make_confetti.py
import json, random
rng = random.Random(7)
colors = ["#ff5a5f", "#ffb020", "#31b05a", "#2f80ed", "#b455e0", "#ff7a30", "#14c2b5"]
tp='assets/templates/flow/Confetti.json'
d=json.load(open(tp))
root=d['objects'][0]
objs=[root]
tracks=[]
n=18
for i in range(n):
    name="Piece %d"%(i+1)
    w,h=rng.choice([(36,52),(30,44),(40,40),(28,56)])
    objs.append({"id":"p%d"%(i+1),"name":name,"parent":"root","components":[
        {"type":"RectTransform","fields":{"sizeDelta":[w,h],"anchoredPosition":[0,1400],"anchorMin":[0.5,0.5],"anchorMax":[0.5,0.5]}},
        {"type":"Image","fields":{"color":colors[i%len(colors)],"cornerRadius":6,"raycastTarget":False}}]})
    x0=-500+1000*(i+rng.random())/n
    y0=1250+rng.random()*500
    delay=rng.random()*0.35
    t1=delay+1.5+rng.random()*0.5
    sway=rng.choice([-1,1])*(60+rng.random()*140)
    mid=(delay+t1)/2
    tracks.append({"path":name,"property":"RectTransform.anchoredPosition","keys":[
        [0,[round(x0),round(y0)]],[round(delay,2),[round(x0),round(y0)]],
        [round(mid,2),[round(x0+sway),round((y0-1400)/2)]],[round(t1,2),[round(x0-sway*0.4),-1400]]]})
    spin=rng.choice([-1,1])*(360+rng.random()*400)
    tracks.append({"path":name,"property":"localRotation","keys":[[0,[0,0,round(rng.random()*90)]],[round(t1,2),[0,0,round(spin)]]]})
d['objects']=objs
open(tp,'w').write(json.dumps(d,indent=1)+'\n')
ap='assets/animations/flow/Confetti.json'
lines=['{','  "defaultState": "Burst",','  "states": [','    {"name": "Burst", "clip": {"tracks": [']
lines.append(',\n'.join('      '+json.dumps(t) for t in tracks))
lines += ['    ]}}','  ]','}']
open(ap,'w').write('\n'.join(lines)+'\n')
