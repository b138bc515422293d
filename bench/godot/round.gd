# The driving-round peer: the work of bench/scripts/round.txt in Godot 3. The menu-like UI for
# menu_frames, then the level of the game's first road (the same route, road pieces, ground,
# walls, arrival and finish triggers as content/DrivingWorld.cpp builds, as static bodies and
# areas), a VehicleBody of the game's car (800 kg, a box chassis, four raycast wheels with the
# same mounts, springs and grip; rear drive, front steering) that waits autopilot_after frames,
# then steers to the same waypoints with the game's pure-pursuit autopilot and its speeds, for
# level_frames in all; then the level is freed and the menu runs menu_after frames; then quit.
# One physics step per frame at 60 Hz (run with --fixed-fps 60). Arguments after "--":
#   nodes=N menu_frames=F level_frames=F autopilot_after=F menu_after=F
# Prints godot_round_frames, godot_round_finish_frame (the level frame the car crossed the
# finish line, -1 if it did not) and godot_round_distance (metres along the route at the end).
extends Node

const UI = preload("res://ui.gd")

const SAMPLE = 5.0
const PIECE_LENGTH = 2.5
const ROAD_HALF_WIDTH = 5.0
const ROAD_SEAM = 0.05
const RUN_OFF = 50.0
const FINISH_DISTANCE = 500.0
const VERGE = 40.0
const WALL_HALF_HEIGHT = 1.5
const WALL_HALF_THICKNESS = 1.0
# straights (length) and bends (radius, degrees; positive bends right), from the origin heading +Z
const ROAD = [[80, 0, 0], [0, 40, 90], [60, 0, 0], [0, 30, -90], [50, 0, 0],
		[0, 35, -90], [40, 0, 0], [0, 30, 90], [55 + 50, 0, 0]]
const ARRIVALS = [110.0, 250.0, 400.0]

# The car (engine/physics/Vehicle.h) and its autopilot (engine/physics/VehicleController.h).
const MASS = 800.0
const HALF = Vector3(0.9, 0.35, 2.0)
const LIFT = 0.45
const WHEEL_RADIUS = 0.4
const WHEEL_WIDTH = 0.3
const REST_LENGTH = 0.35
const ENGINE_FORCE = 2000.0
const BRAKE = 35.0
const TOP_SPEED = 25.0
const MAX_STEER = 0.55
const CORNER_GRIP = 12.0
const CRUISE = 16.0
const CORNER = 8.0
const LOOK_AHEAD = 9.0

var nodes = 105
var menu_frames = 330
var level_frames = 5280
var autopilot_after = 180
var menu_after = 240
var frame = 0
var ticks = 0
var label
var level
var car
var waypoints = []
var segment = 0
var past_finish = false
var finish_frame = -1

func sample_route(sample):
	var points = [Vector3()]
	var x = 0.0
	var z = 0.0
	var yaw = 0.0
	for p in ROAD:
		var length = p[1] * abs(deg2rad(p[2])) if p[1] > 0 else float(p[0])
		var steps = max(1, int(round(length / sample)))
		var step = length / steps
		var turn_per_step = deg2rad(p[2]) / steps if p[1] > 0 else 0.0
		for _i in range(steps):
			var heading = yaw + turn_per_step / 2
			var chord = 2 * p[1] * sin(abs(turn_per_step) / 2) if p[1] > 0 else step
			x += chord * sin(heading)
			z += chord * cos(heading)
			yaw += turn_per_step
			points.append(Vector3(x, 0, z))
	return points

func along_route(distance, height):
	for i in range(waypoints.size() - 1):
		var a = waypoints[i]
		var b = waypoints[i + 1]
		var length = a.distance_to(b)
		if distance <= length or i + 2 == waypoints.size():
			var t = min(distance / length, 1.0) if length > 0 else 0.0
			var at = a + (b - a) * t
			return Transform(Basis(Vector3.UP, atan2(b.x - a.x, b.z - a.z)), Vector3(at.x, height, at.z))
		distance -= length
	return Transform()

func box(parent, name, xform, half, friction = 0.8):
	var body = StaticBody.new()
	body.name = name
	body.transform = xform
	body.physics_material_override = PhysicsMaterial.new()
	body.physics_material_override.friction = friction
	var shape = CollisionShape.new()
	shape.shape = BoxShape.new()
	shape.shape.extents = half
	body.add_child(shape)
	parent.add_child(body)

func area(parent, name, xform, half):
	var a = Area.new()
	a.name = name
	a.transform = xform
	var shape = CollisionShape.new()
	shape.shape = BoxShape.new()
	shape.shape.extents = half
	a.add_child(shape)
	a.connect("body_entered", self, "_on_trigger", [name])
	parent.add_child(a)

func build_level():
	level = Spatial.new()
	add_child(level)
	waypoints = sample_route(SAMPLE)
	var lo = Vector2(waypoints[0].x, waypoints[0].z)
	var hi = lo
	for p in waypoints:
		lo = Vector2(min(lo.x, p.x), min(lo.y, p.z))
		hi = Vector2(max(hi.x, p.x), max(hi.y, p.z))
	lo -= Vector2(VERGE, VERGE)
	hi += Vector2(VERGE, VERGE)
	var c = (lo + hi) / 2
	box(level, "Ground", Transform(Basis(), Vector3(c.x, -0.5, c.y)), Vector3((hi.x - lo.x) / 2, 0.5, (hi.y - lo.y) / 2))
	var t = WALL_HALF_THICKNESS
	var y = WALL_HALF_HEIGHT
	var half_x = (hi.x - lo.x) / 2 + 2 * t
	var half_z = (hi.y - lo.y) / 2
	box(level, "Barrier1", Transform(Basis(), Vector3(c.x, y, lo.y - t)), Vector3(half_x, y, t), 0.1)
	box(level, "Barrier2", Transform(Basis(), Vector3(c.x, y, hi.y + t)), Vector3(half_x, y, t), 0.1)
	box(level, "Barrier3", Transform(Basis(), Vector3(lo.x - t, y, c.y)), Vector3(t, y, half_z), 0.1)
	box(level, "Barrier4", Transform(Basis(), Vector3(hi.x + t, y, c.y)), Vector3(t, y, half_z), 0.1)
	var route = sample_route(PIECE_LENGTH)
	var headings = []
	for i in range(route.size() - 1):
		headings.append(atan2(route[i + 1].x - route[i].x, route[i + 1].z - route[i].z))
	for i in range(route.size() - 1):
		var a = route[i]
		var b = route[i + 1]
		var length = a.distance_to(b)
		var dir = (b - a) / length if length > 0 else Vector3(0, 0, 1)
		var back = reach(headings, i)
		var ahead = reach(headings, i + 1)
		var mid = (a + b) * 0.5 + dir * ((ahead - back) / 2)
		mid.y = -0.08
		box(level, "Piece%d" % i, Transform(Basis(Vector3.UP, headings[i]), mid),
				Vector3(ROAD_HALF_WIDTH, 0.1, (length + back + ahead) / 2))
	var n = 0
	for d in ARRIVALS:
		n += 1
		area(level, "ArriveToast%d" % n, along_route(d, 1.5), Vector3(ROAD_HALF_WIDTH + 3, 2.5, 1.5))
	area(level, "FinishPos", along_route(FINISH_DISTANCE, 1.5), Vector3(ROAD_HALF_WIDTH + 3, 3, 2))
	build_car()

func reach(headings, joint):
	if joint == 0 or joint >= headings.size():
		return 0.0
	var turn = fposmod(headings[joint] - headings[joint - 1] + PI, 2 * PI) - PI
	return ROAD_HALF_WIDTH * tan(abs(turn) / 2) + ROAD_SEAM

func build_car():
	car = VehicleBody.new()
	car.name = "Player"
	car.mass = MASS
	car.physics_material_override = PhysicsMaterial.new()
	car.physics_material_override.friction = 0.6
	car.can_sleep = false
	car.transform = Transform(Basis(), Vector3(0, 1.0, 5))
	var shape = CollisionShape.new()
	shape.shape = BoxShape.new()
	shape.shape.extents = HALF
	shape.transform.origin = Vector3(0, LIFT, 0)
	car.add_child(shape)
	var mount_y = LIFT - HALF.y - 0.05
	var x = HALF.x - 0.3 * WHEEL_WIDTH
	var z = HALF.z - WHEEL_RADIUS
	for m in [[-x, z, true], [x, z, true], [-x, -z, false], [x, -z, false]]:
		var w = VehicleWheel.new()
		w.transform.origin = Vector3(m[0], mount_y, m[1])
		w.use_as_steering = m[2]
		w.use_as_traction = not m[2]
		w.wheel_radius = WHEEL_RADIUS
		w.wheel_rest_length = REST_LENGTH
		w.suspension_travel = REST_LENGTH
		w.suspension_stiffness = 20
		w.damping_compression = 4.4
		w.damping_relaxation = 2.3
		w.wheel_friction_slip = 2.5
		w.wheel_roll_influence = 0.1
		w.suspension_max_force = 4 * MASS * 9.81
		car.add_child(w)
	level.add_child(car)

func _on_trigger(body, name):
	if body == car and name == "FinishPos" and finish_frame < 0:
		finish_frame = frame - menu_frames

func _ready():
	for arg in OS.get_cmdline_args():
		var kv = arg.split("=")
		if kv.size() != 2:
			continue
		if kv[0] == "nodes": nodes = int(kv[1])
		elif kv[0] == "menu_frames": menu_frames = int(kv[1])
		elif kv[0] == "level_frames": level_frames = int(kv[1])
		elif kv[0] == "autopilot_after": autopilot_after = int(kv[1])
		elif kv[0] == "menu_after": menu_after = int(kv[1])
	label = UI.build(self, nodes)[0]
	var timer = Timer.new()
	timer.wait_time = 1.0
	timer.autostart = true
	timer.connect("timeout", self, "_on_tick")
	add_child(timer)

func _on_tick():
	ticks += 1
	label.text = str(1000 + ticks)

func _physics_process(_delta):
	if car == null or frame - menu_frames < autopilot_after:
		return
	drive()

func _process(_delta):
	frame += 1
	if frame == 1:
		printerr("godot_first_frame")
	if frame == menu_frames:
		build_level()
	elif frame == menu_frames + level_frames:
		print("godot_round_distance=%f" % distance_along())
		level.queue_free()
		level = null
		car = null
	elif frame == menu_frames + level_frames + menu_after:
		print("godot_round_frames=%d" % frame)
		print("godot_round_finish_frame=%d" % finish_frame)
		get_tree().quit()

func flat(v):
	return Vector2(v.x, v.z)

func along(i, p):
	var a = flat(waypoints[i])
	var ab = flat(waypoints[i + 1]) - a
	var len2 = ab.dot(ab)
	return (flat(p) - a).dot(ab) / len2 if len2 > 0 else 1.0

func point_ahead(t, distance):
	var i = segment
	var at = waypoints[i] + (waypoints[i + 1] - waypoints[i]) * clamp(t, 0.0, 1.0)
	while true:
		var end = waypoints[i + 1]
		var left = flat(end).distance_to(flat(at))
		if distance <= left or i + 2 >= waypoints.size():
			if left <= 0:
				return end
			return at + (end - at) * min(1.0, distance / left)
		distance -= left
		at = end
		i += 1

func distance_along():
	var d = 0.0
	for i in range(segment):
		d += waypoints[i].distance_to(waypoints[i + 1])
	return d + waypoints[segment].distance_to(waypoints[segment + 1]) * clamp(along(segment, car.translation), 0.0, 1.0)

func drive():
	var forward = car.global_transform.basis.z
	var speed = car.linear_velocity.dot(forward)
	var position = car.global_transform.origin
	var t = along(segment, position)
	while t >= 1 and segment + 2 < waypoints.size():
		segment += 1
		t = along(segment, position)
	if t >= 1:
		past_finish = true
	var throttle = 0.0
	var steer = 0.0
	if past_finish:
		throttle = -1.0 if speed > 0.5 else 0.0
	else:
		var reach_ahead = LOOK_AHEAD + 0.4 * abs(speed)
		var to_target = flat(point_ahead(t, reach_ahead)) - flat(position)
		var fwd = flat(forward)
		var right = Vector2(fwd.y, -fwd.x)
		var alpha = atan2(to_target.dot(right), to_target.dot(fwd))
		var distance = max(to_target.length(), 1.0)
		var wheel_base = 2 * (HALF.z - WHEEL_RADIUS)
		var wheel_angle = atan(2 * wheel_base * sin(alpha) / distance)
		var limit = MAX_STEER if speed * speed < 1e-3 else min(MAX_STEER, atan(wheel_base * CORNER_GRIP / (speed * speed)))
		steer = clamp(wheel_angle / limit if limit > 0 else 0.0, -1.0, 1.0) * limit
		var near = flat(point_ahead(t, 8)) - flat(position)
		var then = flat(point_ahead(t, 30)) - flat(point_ahead(t, 8))
		var turn = abs(near.angle_to(then)) if near.length() > 0.1 and then.length() > 0.1 else 0.0
		var target = CRUISE - (CRUISE - CORNER) * clamp(turn, 0.0, 1.0)
		throttle = clamp((target - speed) * 0.5, -1.0, 1.0)
	if throttle >= 0:
		var fade = clamp((TOP_SPEED - speed) / (TOP_SPEED / 4), 0.0, 1.0)
		car.engine_force = throttle * ENGINE_FORCE * fade
		car.brake = 0
	else:
		car.engine_force = 0
		car.brake = -throttle * BRAKE
	car.steering = steer
